/**
 * Deterministic markdown replies for the chat render benchmark: prose with bold, inline code and
 * lists, a table, and fenced code blocks (TypeScript, Python, JSON) at fixed places.
 */
const PROSE =
  'Агент разбирает запрос и **собирает ответ** по шагам: сначала читает `config.yaml`, затем ' +
  'сверяет данные с календарём and writes a short summary for the user. ';
const LIST = '\n\n- первый пункт с `кодом`\n- второй пункт, **важный**\n- third item\n\n';
const TABLE =
  '\n\n| Язык | Типизация | Где |\n|---|---|---|\n| TypeScript | статическая | интерфейс |\n| C++ | статическая | хост |\n\n';
const CODE = [
  '\n\n```typescript\nexport function total(items: { price: number }[]): number {\n  return items.reduce((sum, item) => sum + item.price, 0);\n}\n```\n\n',
  '\n\n```python\ndef fibonacci(n: int) -> list[int]:\n    seq = [0, 1]\n    while len(seq) < n:\n        seq.append(seq[-1] + seq[-2])\n    return seq[:n]\n```\n\n',
  '\n\n```json\n{ "agent": "markdown", "streaming": true, "languages": ["ts", "py", "json"] }\n```\n\n',
];

/** A reply of about `chars` characters holding `codeBlocks` fenced blocks spread through it. */
export function markdownReply(chars: number, codeBlocks: number, seed = 0): string {
  const pieces: string[] = [];
  let length = 0;
  let paragraph = seed;
  const codeAt = new Set(
    Array.from({ length: codeBlocks }, (_, index) =>
      Math.floor(((index + 0.5) * chars) / codeBlocks),
    ),
  );
  let nextCode = [...codeAt].sort((a, b) => a - b);
  while (length < chars) {
    let piece = PROSE.repeat(2 + (paragraph % 3));
    if (paragraph % 4 === 1) piece += LIST;
    else if (paragraph % 7 === 3) piece += TABLE;
    else piece += '\n\n';
    if (nextCode.length > 0 && length + piece.length >= nextCode[0]!) {
      piece += CODE[(codeBlocks - nextCode.length) % CODE.length]!;
      nextCode = nextCode.slice(1);
    }
    pieces.push(piece);
    length += piece.length;
    paragraph += 1;
  }
  return pieces.join('').slice(0, chars);
}
