import { useId, useRef, useState, type CSSProperties, type FormEvent } from 'react';
import { useTranslation } from '../../i18n';
import { Button, Icon, Text, useFocusRing, useTextStyle, useTheme } from '../../kit';
import {
  formAnswer,
  initialValues,
  validateForm,
  type FieldError,
  type FormField,
  type FormSpec,
  type FormValues,
} from '../../conversation/waiting/formSchema';

export interface QuestionFormProps {
  form: FormSpec;
  /** Sends the answer: a readable summary for the chat and the values for the agent. */
  onAnswer: (summary: string, data: Record<string, unknown>) => void;
  /** False while an answer cannot go (an exchange runs). */
  enabled: boolean;
}

/** The limit a field error names, for its text. */
function errorLimit(field: FormField, error: FieldError): number | undefined {
  if (error === 'tooSmall') return field.minimum;
  if (error === 'tooLarge') return field.maximum;
  if (error === 'tooShort') return field.minLength;
  if (error === 'tooLong') return field.maxLength;
  return undefined;
}

/** "Label: value" lines of the filled fields, as the chat shows the user's answer. */
function summaryOf(form: FormSpec, data: Record<string, unknown>, yes: string, no: string): string {
  return form.fields
    .filter((field) => field.name in data)
    .map((field) => {
      const value = data[field.name];
      const shown = typeof value === 'boolean' ? (value ? yes : no) : String(value);
      return `${field.label}: ${shown}`;
    })
    .join('\n');
}

/**
 * The form of an agent's question: one labelled control per field, checked before it goes; each
 * field's error is written under it and tied to it for screen readers, and the first field in
 * error takes the focus.
 */
export function QuestionForm({ form, onAnswer, enabled }: QuestionFormProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const id = useId();
  const [values, setValues] = useState<FormValues>(() => initialValues(form));
  const [errors, setErrors] = useState<Record<string, FieldError>>({});
  const formRef = useRef<HTMLFormElement>(null);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = validateForm(form, values);
    setErrors(found);
    const first = form.fields.find((field) => found[field.name]);
    if (first) {
      formRef.current
        ?.querySelector<HTMLElement>(`[data-field="${CSS.escape(first.name)}"]`)
        ?.focus();
      return;
    }
    const data = formAnswer(form, values);
    onAnswer(summaryOf(form, data, t('chat.waiting.yes'), t('chat.waiting.no')), data);
  };

  const set = (name: string, value: string | boolean) => {
    setValues((current) => ({ ...current, [name]: value }));
    if (errors[name]) setErrors(({ [name]: _gone, ...rest }) => rest);
  };

  const errorCount = Object.keys(errors).length;
  return (
    <form
      ref={formRef}
      noValidate
      aria-label={form.title ?? t('chat.waiting.form')}
      onSubmit={submit}
      style={{ display: 'flex', flexDirection: 'column', gap: 12, marginTop: 12 }}
    >
      {form.title && (
        <Text textStyle="headline" as="div">
          {form.title}
        </Text>
      )}
      {form.fields.map((field, index) => (
        <FieldRow
          key={field.name}
          id={`${id}-${index}`}
          field={field}
          value={values[field.name]}
          error={errors[field.name]}
          onChange={(value) => set(field.name, value)}
        />
      ))}
      {errorCount > 0 && (
        <Text textStyle="footnote" as="div" role="alert" color={tokens.accents.red}>
          {t('chat.waiting.errorsSummary')}
        </Text>
      )}
      <div>
        <Button
          type="submit"
          variant="primary"
          size="l"
          title={t('chat.waiting.send')}
          disabled={!enabled}
        />
      </div>
    </form>
  );
}

function FieldRow({
  id,
  field,
  value,
  error,
  onChange,
}: {
  id: string;
  field: FormField;
  value: string | boolean | undefined;
  error: FieldError | undefined;
  onChange: (value: string | boolean) => void;
}) {
  const { t } = useTranslation();
  const { tokens, mode } = useTheme();
  const font = useTextStyle('callout');
  const ring = useFocusRing();
  const errorId = `${id}-error`;
  const descriptionId = `${id}-description`;
  const describedBy =
    [field.description ? descriptionId : '', error ? errorId : ''].filter(Boolean).join(' ') ||
    undefined;
  const control: CSSProperties = {
    ...ring.style,
    ...font,
    boxSizing: 'border-box',
    width: '100%',
    padding: '6px 10px',
    borderRadius: 8,
    border: `1px solid ${error ? tokens.accents.red : tokens.labels.tertiary}`,
    background: tokens.backgrounds.level1,
    color: tokens.labels.primary,
    outline: 'none',
    // Native parts (a checkbox, a choice list's popup) follow the theme too.
    colorScheme: mode,
  };
  const common = {
    id,
    'data-field': field.name,
    className: ring.className,
    'aria-invalid': error ? true : undefined,
    'aria-required': field.required || undefined,
    'aria-describedby': describedBy,
  };
  const text = typeof value === 'string' ? value : '';

  const label = (
    <Text as="label" htmlFor={id} textStyle="subheadline" style={{ overflowWrap: 'anywhere' }}>
      {field.label}
      {field.required && (
        <span aria-label={t('chat.waiting.requiredMark')} style={{ color: tokens.accents.red }}>
          {' *'}
        </span>
      )}
    </Text>
  );

  let input;
  if (field.kind === 'boolean') {
    input = (
      <input
        {...common}
        type="checkbox"
        checked={value === true}
        onChange={(event) => onChange(event.target.checked)}
        style={{
          ...ring.style,
          width: 18,
          height: 18,
          margin: 0,
          accentColor: tokens.accents.brand,
          colorScheme: mode,
        }}
      />
    );
  } else if (field.kind === 'choice') {
    // Drawn by the app, not the toolkit: a native list ignores the theme's colours in places.
    input = (
      <span style={{ position: 'relative', display: 'block' }}>
        <select
          {...common}
          value={text}
          onChange={(event) => onChange(event.target.value)}
          style={{ ...control, appearance: 'none', paddingRight: 32 }}
        >
          <option value="">{t('chat.waiting.choose')}</option>
          {field.options?.map((option) => (
            <option key={String(option)} value={String(option)}>
              {String(option)}
            </option>
          ))}
        </select>
        <span
          aria-hidden
          style={{
            position: 'absolute',
            right: 10,
            top: '50%',
            transform: 'translateY(-50%)',
            display: 'flex',
            pointerEvents: 'none',
            color: tokens.labels.secondary,
          }}
        >
          <Icon name="ChevronDown" size={16} />
        </span>
      </span>
    );
  } else if (field.multiline) {
    input = (
      <textarea
        {...common}
        rows={3}
        value={text}
        onChange={(event) => onChange(event.target.value)}
        style={{ ...control, resize: 'vertical' }}
      />
    );
  } else {
    const numeric = field.kind === 'number' || field.kind === 'integer';
    input = (
      <input
        {...common}
        type="text"
        inputMode={numeric ? (field.kind === 'integer' ? 'numeric' : 'decimal') : undefined}
        value={text}
        onChange={(event) => onChange(event.target.value)}
        style={control}
      />
    );
  }

  const limit = error ? errorLimit(field, error) : undefined;
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 4 }}>
      {field.kind === 'boolean' ? (
        <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
          {input}
          {label}
        </div>
      ) : (
        <>
          {label}
          {input}
        </>
      )}
      {field.description && (
        <Text id={descriptionId} textStyle="footnote" color="secondary" as="div">
          {field.description}
        </Text>
      )}
      {error && (
        <Text id={errorId} textStyle="footnote" as="div" color={tokens.accents.red}>
          {t(`chat.waiting.errors.${error}`, { limit })}
        </Text>
      )}
    </div>
  );
}
