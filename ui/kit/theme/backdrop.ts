/**
 * Whether the engine draws backdrop filters (the blur behind glass). The desktop host paints its
 * pages without compositing on a machine without a GPU, where no backdrop filter is drawn, and says
 * so before any script of the page runs (`__ZENTROVA_PAINTING__`). See-through glass would then
 * show text over text, so glass surfaces are drawn solid instead.
 */
interface PaintingFacts {
  backdropFilters?: boolean;
}

export function backdropFiltersDrawn(
  scope: { __ZENTROVA_PAINTING__?: PaintingFacts } = globalThis as never,
): boolean {
  return scope.__ZENTROVA_PAINTING__?.backdropFilters !== false;
}

/**
 * A see-through colour made solid: the colour laid over `base` (an opaque colour), which is what
 * the blurred backdrop of a plain page shows through it.
 */
export function solidOver(colour: string, base: string): string {
  return `linear-gradient(${colour}, ${colour}), ${base}`;
}
