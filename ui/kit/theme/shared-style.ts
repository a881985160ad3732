/**
 * Adds a style element with `id` to the document head once; later calls find it and do nothing,
 * so every instance of a component shares one definition.
 */
export function ensureStyleElement(id: string, css: string): void {
  if (typeof document === 'undefined' || document.getElementById(id)) {
    return;
  }
  const element = document.createElement('style');
  element.id = id;
  element.textContent = css;
  document.head.appendChild(element);
}
