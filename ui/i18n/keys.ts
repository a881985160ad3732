import type { ru } from './resources/ru';

/** The shape of a text table: the Russian table's groups with every text widened to a string. */
export type TextTable = Widen<typeof ru>;

type Widen<T> = { readonly [K in keyof T]: T[K] extends string ? string : Widen<T[K]> };

/** Every dotted key of the text tables ("settings.items.logout"). */
export type TranslationKey = DottedKeys<typeof ru>;

type DottedKeys<T> = {
  [K in keyof T & string]: T[K] extends string ? K : `${K}.${DottedKeys<T[K]>}`;
}[keyof T & string];

/** Lists the dotted keys of a table, in table order. */
export function listKeys(table: object, prefix = ''): string[] {
  return Object.entries(table).flatMap(([name, value]) =>
    typeof value === 'string' ? [prefix + name] : listKeys(value as object, `${prefix}${name}.`),
  );
}
