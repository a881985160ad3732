/**
 * The form of an agent's question: a JSON Schema object (`type: "object"` with `properties`) read
 * into a flat list of fields the chat can draw (text, number, integer, yes/no, a choice among
 * values), the check of what the user filled in, and the answer the agent gets back.
 *
 * The schema is the agent's, so it is read within bounds: a schema with more fields, longer
 * choice lists or texts than a person could fill in, or with a field the form cannot draw (a
 * nested object, a list, a `$ref`, a type union), gives no form at all and the question is
 * answered in plain text instead. Nothing here follows a reference or recurses into the schema,
 * so a schema that refers to itself costs no more than any other.
 */

/** Fields one form draws; a schema with more is answered in plain text. */
export const MAX_FORM_FIELDS = 40;
/** Values of one choice field. */
export const MAX_FORM_OPTIONS = 100;
/** Characters of a field's name, title, description or one choice value. */
export const MAX_FORM_LABEL = 500;

export type FormFieldKind = 'text' | 'number' | 'integer' | 'boolean' | 'choice';

export interface FormField {
  name: string;
  label: string;
  description?: string;
  kind: FormFieldKind;
  required: boolean;
  /** The values of a choice field, as the schema gives them (texts or numbers). */
  options?: (string | number)[];
  minimum?: number;
  maximum?: number;
  minLength?: number;
  maxLength?: number;
  /** Drawn as a several-line field. */
  multiline?: boolean;
}

export interface FormSpec {
  title?: string;
  fields: FormField[];
}

/** What a field holds while the user fills it in: the typed text, or a yes/no. */
export type FormValues = Record<string, string | boolean>;

export type FieldError =
  | 'required'
  | 'notNumber'
  | 'notInteger'
  | 'tooSmall'
  | 'tooLarge'
  | 'tooShort'
  | 'tooLong'
  | 'notOption';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function shortText(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' && value.length <= MAX_FORM_LABEL
    ? value
    : undefined;
}

function finite(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

function count(value: unknown): number | undefined {
  const number = finite(value);
  return number !== undefined && Number.isInteger(number) && number >= 0 ? number : undefined;
}

/** Whether `data` claims to be a form at all (an object schema with properties). */
export function isFormSchema(data: unknown): data is Record<string, unknown> {
  return isObject(data) && data.type === 'object' && isObject(data.properties);
}

/** The choice values of an `enum`, or undefined when they are not all short texts or numbers. */
function readOptions(values: unknown): (string | number)[] | undefined {
  if (!Array.isArray(values) || values.length === 0 || values.length > MAX_FORM_OPTIONS)
    return undefined;
  const options: (string | number)[] = [];
  for (const value of values) {
    if (typeof value === 'string' && value.length <= MAX_FORM_LABEL) options.push(value);
    else if (finite(value) !== undefined) options.push(value as number);
    else return undefined;
  }
  return new Set(options).size === options.length ? options : undefined;
}

function readField(name: string, schema: unknown, required: boolean): FormField | undefined {
  if (!isObject(schema) || name.length > MAX_FORM_LABEL || name === '') return undefined;
  if ('$ref' in schema) return undefined;
  const base = {
    name,
    label: shortText(schema.title) ?? name,
    ...(shortText(schema.description) ? { description: schema.description as string } : {}),
    required,
  };
  const options = schema.enum === undefined ? undefined : readOptions(schema.enum);
  if (schema.enum !== undefined) {
    return options ? { ...base, kind: 'choice', options } : undefined;
  }
  switch (schema.type) {
    case 'string': {
      const minLength = count(schema.minLength);
      const maxLength = count(schema.maxLength);
      return {
        ...base,
        kind: 'text',
        ...(minLength !== undefined ? { minLength } : {}),
        ...(maxLength !== undefined ? { maxLength } : {}),
        ...(maxLength === undefined || maxLength > 200 ? { multiline: true } : {}),
      };
    }
    case 'number':
    case 'integer': {
      const minimum = finite(schema.minimum);
      const maximum = finite(schema.maximum);
      return {
        ...base,
        kind: schema.type,
        ...(minimum !== undefined ? { minimum } : {}),
        ...(maximum !== undefined ? { maximum } : {}),
      };
    }
    case 'boolean':
      return { ...base, kind: 'boolean' };
    default:
      return undefined;
  }
}

/**
 * The form for `data`, or undefined when it is no object schema or one the form cannot draw
 * whole (then the question is answered in plain text).
 */
export function schemaToForm(data: unknown): FormSpec | undefined {
  if (!isFormSchema(data)) return undefined;
  const properties = data.properties as Record<string, unknown>;
  const names: string[] = [];
  // Counted while walking, so a schema with a million fields stops at the first one too many.
  for (const name in properties) {
    if (!Object.prototype.hasOwnProperty.call(properties, name)) continue;
    if (names.length === MAX_FORM_FIELDS) return undefined;
    names.push(name);
  }
  if (names.length === 0) return undefined;
  const required = new Set(
    Array.isArray(data.required)
      ? data.required.slice(0, MAX_FORM_FIELDS * 4).filter((n) => typeof n === 'string')
      : [],
  );
  const fields: FormField[] = [];
  for (const name of names) {
    const field = readField(name, properties[name], required.has(name));
    if (!field) return undefined;
    fields.push(field);
  }
  const title = shortText(data.title);
  return { ...(title ? { title } : {}), fields };
}

/** A yes/no field starts as "no"; every other field starts empty. */
export function initialValues(form: FormSpec): FormValues {
  const values: FormValues = {};
  for (const field of form.fields) values[field.name] = field.kind === 'boolean' ? false : '';
  return values;
}

/** A typed number in either decimal notation ("2.5" or "2,5"); NaN when it is none. */
function parseNumber(text: string): number {
  const trimmed = text.trim().replace(',', '.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(trimmed)) return Number.NaN;
  return Number(trimmed);
}

function fieldError(field: FormField, value: string | boolean | undefined): FieldError | undefined {
  if (field.kind === 'boolean') return undefined;
  const text = typeof value === 'string' ? value : '';
  if (text.trim() === '') return field.required ? 'required' : undefined;
  switch (field.kind) {
    case 'text':
      if (field.minLength !== undefined && text.length < field.minLength) return 'tooShort';
      if (field.maxLength !== undefined && text.length > field.maxLength) return 'tooLong';
      return undefined;
    case 'number':
    case 'integer': {
      const number = parseNumber(text);
      if (!Number.isFinite(number)) return 'notNumber';
      if (field.kind === 'integer' && !Number.isInteger(number)) return 'notInteger';
      if (field.minimum !== undefined && number < field.minimum) return 'tooSmall';
      if (field.maximum !== undefined && number > field.maximum) return 'tooLarge';
      return undefined;
    }
    case 'choice':
      return field.options?.some((option) => String(option) === text) ? undefined : 'notOption';
  }
}

/** The error of each field that does not hold what its schema asks; empty when all do. */
export function validateForm(form: FormSpec, values: FormValues): Record<string, FieldError> {
  const errors: Record<string, FieldError> = {};
  for (const field of form.fields) {
    const error = fieldError(field, values[field.name]);
    if (error) errors[field.name] = error;
  }
  return errors;
}

/**
 * The answer the agent gets for a valid form: each filled field under its name with the type its
 * schema names (numbers as numbers, a choice as the schema's own value); empty optional fields
 * are left out.
 */
export function formAnswer(form: FormSpec, values: FormValues): Record<string, unknown> {
  const answer: Record<string, unknown> = {};
  for (const field of form.fields) {
    const value = values[field.name];
    if (field.kind === 'boolean') {
      answer[field.name] = value === true;
      continue;
    }
    const text = typeof value === 'string' ? value : '';
    if (text.trim() === '') continue;
    if (field.kind === 'number' || field.kind === 'integer') answer[field.name] = parseNumber(text);
    else if (field.kind === 'choice')
      answer[field.name] = field.options?.find((option) => String(option) === text) ?? text;
    else answer[field.name] = text;
  }
  return answer;
}
