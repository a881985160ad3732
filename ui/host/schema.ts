/**
 * The shapes of what host commands take and answer. A schema is plain data (so the command table
 * can be written out as JSON for the host's own test) that carries its TypeScript type along, so a
 * call's arguments are checked by the compiler and its reply, which comes from outside the page,
 * by `mismatch` where it arrives. Deliberately small: the bridge carries JSON, and these few kinds
 * describe every command the host has.
 */
import type { JsonValue } from './types';

export type SchemaNode =
  | { readonly kind: 'string' | 'number' | 'integer' | 'boolean' | 'null' | 'json' }
  | { readonly kind: 'literal'; readonly values: readonly string[] }
  | { readonly kind: 'array'; readonly items: SchemaNode }
  | { readonly kind: 'tuple'; readonly items: readonly SchemaNode[] }
  | { readonly kind: 'union'; readonly options: readonly SchemaNode[] }
  | {
      readonly kind: 'object';
      readonly fields: Readonly<Record<string, SchemaNode>>;
      /** Fields that may be absent or null. */
      readonly optional: readonly string[];
    };

/** A schema node and the type of the values it admits (a type only: no schema holds a value). */
export type Schema<T> = SchemaNode & { readonly __type?: T };

/** An object schema: what every command's arguments are. */
export type ObjectSchema<T> = Extract<SchemaNode, { kind: 'object' }> & { readonly __type?: T };

export type TypeOf<S> = S extends { readonly __type?: infer T } ? T : never;

type Fields = Record<string, Schema<unknown>>;
type Shape<R extends Fields, O extends Fields> = { [K in keyof R]: TypeOf<R[K]> } & {
  [K in keyof O]?: TypeOf<O[K]> | null;
};
// Flattens the intersection, so editors show one object type.
type Flat<T> = { [K in keyof T]: T[K] };

export const str: Schema<string> = { kind: 'string' };
export const num: Schema<number> = { kind: 'number' };
export const int: Schema<number> = { kind: 'integer' };
export const bool: Schema<boolean> = { kind: 'boolean' };
export const nil: Schema<null> = { kind: 'null' };
/** Any JSON value (what a store keeps). */
export const json: Schema<JsonValue> = { kind: 'json' };

export const oneOf = <V extends string>(...values: V[]): Schema<V> => ({ kind: 'literal', values });
export const listOf = <T>(items: Schema<T>): Schema<T[]> => ({ kind: 'array', items });
export const pair = <A, B>(a: Schema<A>, b: Schema<B>): Schema<[A, B]> => ({
  kind: 'tuple',
  items: [a, b],
});
export const either = <S extends Schema<unknown>[]>(...options: S): Schema<TypeOf<S[number]>> => ({
  kind: 'union',
  options,
});
/** An object with the `required` fields and, absent or null, the `optional` ones. */
export const obj = <R extends Fields, O extends Fields = Record<never, never>>(
  required: R,
  optional?: O,
): ObjectSchema<Flat<Shape<R, O>>> => ({
  kind: 'object',
  fields: { ...required, ...optional },
  optional: Object.keys(optional ?? {}),
});

/** What a schema admits, in a word or two ("number", "object", "one of info, warning"). */
function expected(schema: SchemaNode): string {
  if (schema.kind === 'literal') return `one of ${schema.values.join(', ')}`;
  if (schema.kind === 'union') return schema.options.map(expected).join(' or ');
  return schema.kind === 'tuple' ? 'array' : schema.kind;
}

/**
 * Where `value` departs from `schema`, in words that name the place (`at`, then ".field" or
 * "[index]"), or undefined when it fits. Objects may carry fields the schema does not name: a
 * newer host may answer more than this page reads.
 */
export function mismatch(schema: SchemaNode, value: unknown, at: string): string | undefined {
  let fitting: boolean;
  switch (schema.kind) {
    case 'string':
    case 'boolean':
      fitting = typeof value === schema.kind;
      break;
    case 'number':
      fitting = Number.isFinite(value);
      break;
    case 'integer':
      fitting = Number.isInteger(value);
      break;
    case 'null':
      fitting = value === null;
      break;
    case 'json':
      fitting = value !== undefined;
      break;
    case 'literal':
      fitting = schema.values.includes(value as string);
      break;
    case 'union':
      fitting = schema.options.some((option) => !mismatch(option, value, at));
      break;
    case 'array':
      fitting = Array.isArray(value);
      if (fitting) return firstMismatch(value as unknown[], () => schema.items, at);
      break;
    case 'tuple':
      fitting = Array.isArray(value) && value.length === schema.items.length;
      if (fitting) return firstMismatch(value as unknown[], (index) => schema.items[index]!, at);
      break;
    case 'object': {
      fitting = typeof value === 'object' && value !== null && !Array.isArray(value);
      if (!fitting) break;
      for (const [key, field] of Object.entries(schema.fields)) {
        const given = (value as Record<string, unknown>)[key];
        if (given == null && schema.optional.includes(key)) continue;
        const inner = mismatch(field, given, `${at}.${key}`);
        if (inner) return inner;
      }
      return undefined;
    }
  }
  if (fitting) return undefined;
  const given = value === null ? 'null' : Array.isArray(value) ? 'array' : typeof value;
  return `${at} is ${given}, expected ${expected(schema)}`;
}

function firstMismatch(
  items: unknown[],
  schemaAt: (index: number) => SchemaNode,
  at: string,
): string | undefined {
  for (const [index, item] of items.entries()) {
    const inner = mismatch(schemaAt(index), item, `${at}[${index}]`);
    if (inner) return inner;
  }
  return undefined;
}

/** Whether `value` fits `schema`: a type guard, so a checked value needs no cast. */
export function fits<T>(schema: Schema<T>, value: unknown): value is T {
  return mismatch(schema, value, '') === undefined;
}
