import { describe, expect, it } from 'vitest';
import {
  formAnswer,
  initialValues,
  MAX_FORM_FIELDS,
  MAX_FORM_OPTIONS,
  schemaToForm,
  validateForm,
  type FormSpec,
} from './formSchema';

const object = (properties: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({
  type: 'object',
  properties,
  ...extra,
});

describe('schema to form', () => {
  it('maps each drawable field kind', () => {
    const form = schemaToForm(
      object(
        {
          city: { type: 'string', title: 'Город', description: 'Где искать', maxLength: 80 },
          note: { type: 'string' },
          guests: { type: 'integer', minimum: 1, maximum: 20 },
          budget: { type: 'number' },
          vegan: { type: 'boolean', title: 'Веган' },
          format: { type: 'string', enum: ['онлайн', 'очно'] },
          level: { enum: [1, 2, 3] },
        },
        { required: ['city', 'format', 'unknown'], title: 'Бронирование' },
      ),
    );
    expect(form).toEqual({
      title: 'Бронирование',
      fields: [
        {
          name: 'city',
          label: 'Город',
          description: 'Где искать',
          kind: 'text',
          required: true,
          maxLength: 80,
        },
        { name: 'note', label: 'note', kind: 'text', required: false, multiline: true },
        {
          name: 'guests',
          label: 'guests',
          kind: 'integer',
          required: false,
          minimum: 1,
          maximum: 20,
        },
        { name: 'budget', label: 'budget', kind: 'number', required: false },
        { name: 'vegan', label: 'Веган', kind: 'boolean', required: false },
        {
          name: 'format',
          label: 'format',
          kind: 'choice',
          required: true,
          options: ['онлайн', 'очно'],
        },
        { name: 'level', label: 'level', kind: 'choice', required: false, options: [1, 2, 3] },
      ],
    });
  });

  const many = (count: number) =>
    Object.fromEntries(Array.from({ length: count }, (_, i) => [`f${i}`, { type: 'string' }]));
  const options = (count: number) => Array.from({ length: count }, (_, i) => `v${i}`);
  const self: Record<string, unknown> = { type: 'object', properties: {} };
  (self.properties as Record<string, unknown>).me = self;

  it.each([
    ['not an object schema', { type: 'string' }],
    ['no properties', { type: 'object' }],
    ['empty properties', object({})],
    ['a nested object', object({ address: object({ street: { type: 'string' } }) })],
    ['a list', object({ tags: { type: 'array', items: { type: 'string' } } })],
    ['a reference', object({ me: { $ref: '#' } })],
    ['a schema that contains itself', self],
    ['a type union', object({ x: { type: ['string', 'null'] } })],
    ['a field without a schema', object({ x: 5 })],
    ['one field too many', object(many(MAX_FORM_FIELDS + 1))],
    ['thousands of fields', object(many(5000))],
    ['one choice too many', object({ x: { enum: options(MAX_FORM_OPTIONS + 1) } })],
    ['a huge enum', object({ x: { enum: options(100_000) } })],
    ['a choice that is an object', object({ x: { enum: [{ a: 1 }] } })],
    ['repeated choices', object({ x: { enum: ['a', 'a'] } })],
    ['an empty enum', object({ x: { enum: [] } })],
  ])('gives no form for %s', (_name, schema) => {
    expect(schemaToForm(schema)).toBeUndefined();
  });

  it.each([['the most fields', MAX_FORM_FIELDS, MAX_FORM_OPTIONS]])(
    'draws %s a form may have',
    (_name, fields, choices) => {
      const properties = { ...many(fields - 1), pick: { enum: options(choices) } };
      expect(schemaToForm(object(properties))?.fields).toHaveLength(fields);
    },
  );

  it('keeps markup in titles as text and replaces an overlong title by the name', () => {
    const form = schemaToForm(
      object({
        a: { type: 'string', title: '<img src=x onerror=alert(1)>' },
        b: { type: 'string', title: 'x'.repeat(501) },
      }),
    );
    expect(form?.fields.map((field) => field.label)).toEqual(['<img src=x onerror=alert(1)>', 'b']);
  });
});

describe('form check and answer', () => {
  const form = schemaToForm(
    object(
      {
        city: { type: 'string', minLength: 2, maxLength: 5 },
        guests: { type: 'integer', minimum: 1, maximum: 20 },
        budget: { type: 'number' },
        vegan: { type: 'boolean' },
        level: { enum: [1, 2, 3] },
        format: { enum: ['онлайн', 'очно'] },
      },
      { required: ['city', 'format'] },
    ),
  ) as FormSpec;
  const valid = { ...initialValues(form), city: 'Рим', format: 'очно' };

  it.each([
    ['required text left empty', { city: '  ' }, { city: 'required' }],
    ['required choice left empty', { format: '' }, { format: 'required' }],
    ['text just under its least length', { city: 'Р' }, { city: 'tooShort' }],
    ['text at its least length', { city: 'Ри' }, {}],
    ['text at its greatest length', { city: 'Казань'.slice(0, 5) }, {}],
    ['text just over its greatest length', { city: 'Казань' }, { city: 'tooLong' }],
    ['not a number', { budget: '12abc' }, { budget: 'notNumber' }],
    ['a number with a comma', { budget: '2,5' }, {}],
    ['a fraction where a whole number goes', { guests: '2.5' }, { guests: 'notInteger' }],
    ['just under the least value', { guests: '0' }, { guests: 'tooSmall' }],
    ['the least value', { guests: '1' }, {}],
    ['the greatest value', { guests: '20' }, {}],
    ['just over the greatest value', { guests: '21' }, { guests: 'tooLarge' }],
    ['a value that is not a choice', { format: 'заочно' }, { format: 'notOption' }],
    ['optional fields left empty', { guests: '', budget: '' }, {}],
  ])('%s', (_name, change, errors) => {
    expect(validateForm(form, { ...valid, ...change })).toEqual(errors);
  });

  it('answers with the types the schema names and leaves empty optional fields out', () => {
    expect(
      formAnswer(form, { ...valid, guests: '4', budget: '2,5', vegan: true, level: '2' }),
    ).toEqual({ city: 'Рим', guests: 4, budget: 2.5, vegan: true, level: 2, format: 'очно' });
    expect(formAnswer(form, valid)).toEqual({ city: 'Рим', vegan: false, format: 'очно' });
  });
});
