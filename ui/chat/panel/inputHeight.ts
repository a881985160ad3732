export const INPUT_MIN_PX = 40;
export const INPUT_MAX_PX = 200;
export const INPUT_LINE_PX = 20;

/** The text field's height for its content: a whole number of lines, kept between 40 and 200 px. */
export function inputHeight(contentHeight: number, empty: boolean): number {
  if (empty) return INPUT_MIN_PX;
  const lines = Math.ceil(contentHeight / INPUT_LINE_PX) * INPUT_LINE_PX;
  return Math.min(INPUT_MAX_PX, Math.max(INPUT_MIN_PX, lines));
}
