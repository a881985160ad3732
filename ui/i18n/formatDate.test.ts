import { enGB, ru } from 'date-fns/locale';
import { describe, expect, it } from 'vitest';
import { dateLocaleFor, formatDate } from './formatDate';

// Local-time constructors keep these cases independent of the machine's time zone.
const march5 = new Date(2026, 2, 5, 9, 7, 3);

describe('formatDate', () => {
  it('gives the day of 5 March with the genitive month in Russian', () => {
    expect(formatDate(march5.toISOString(), 'DATE_MONTH', ru)).toBe('05 марта');
    expect(formatDate(march5.getTime(), 'DATE_WITH_MONTH_NO_TIME', ru)).toBe('05 марта 2026');
  });

  it.each([
    [new Date(2026, 4, 1), '01 мая'],
    [new Date(2026, 0, 31), '31 янв'],
    [new Date(2026, 2, 8), '08 марта'],
    [new Date(2026, 8, 2), '02 сент'],
    [new Date(2026, 5, 12), '12 июня'],
  ])('abbreviates the Russian month of %s without a full stop', (date, expected) => {
    expect(formatDate(date, 'DATE_SHORT_DAY_WITH_MONTH', ru)).toBe(expected);
  });

  it('uses every named pattern, and the default one for a missing or unknown name', () => {
    expect(formatDate(march5, 'DATE')).toBe('05.03.2026');
    expect(formatDate(march5, 'TIME')).toBe('09:07:03');
    expect(formatDate(march5, 'DATE_TIME_WITH_DASHES')).toBe('05-03-2026, 09:07:03');
    expect(formatDate(march5, 'DATE_SHORT_MONTH_TIME', ru)).toBe('05 марта 2026, 09:07:03');
    expect(formatDate(march5)).toBe('05.03.2026 09:07');
    expect(formatDate(march5, 'NO_SUCH_FORMAT')).toBe('05.03.2026 09:07');
    expect(formatDate(march5, 'toString')).toBe('05.03.2026 09:07');
  });

  it('keeps the library Russian without a locale and British English for English', () => {
    expect(formatDate(new Date(2026, 0, 31), 'DATE_SHORT_DAY_WITH_MONTH')).toBe('31 янв.');
    expect(formatDate(march5, 'DATE_MONTH', enGB)).toBe('05 March');
    expect(formatDate(march5, 'DATE_MONTH', dateLocaleFor('en'))).toBe('05 March');
    expect(
      formatDate(new Date(2026, 0, 31), 'DATE_SHORT_DAY_WITH_MONTH', dateLocaleFor('ru')),
    ).toBe('31 янв');
  });

  it.each([
    ['ru', '05 марта'],
    ['RU-ru', '05 марта'],
    ['ru-RU', '05 марта'],
    ['en', '05 March'],
    ['en-US', '05 March'],
    ['de', '05 March'],
    ['', '05 March'],
  ])('picks the months of %j', (language, expected) => {
    expect(formatDate(march5, 'DATE_MONTH', dateLocaleFor(language))).toBe(expected);
  });

  it.each([
    [''],
    ['   '],
    ['not a date'],
    [Number.NaN],
    [new Date('x')],
    [null],
    [undefined],
    [{}],
    [true],
  ])('gives an en dash for %j', (value) => {
    expect(formatDate(value, 'DATE_MONTH', ru)).toBe('\u2013');
  });
});
