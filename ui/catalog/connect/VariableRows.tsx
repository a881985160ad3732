import { useState } from 'react';
import { useController, type Control } from 'react-hook-form';
import { translate } from '../../i18n';
import { Button, Menu, Text, useTextStyle, useTheme } from '../../kit';
import type { Secret } from '../../platform/records/secret';
import { agentText } from '../parts/texts';
import type { ConnectionValues, VariableGroup } from './connection-form';

type GroupPath = 'env' | `mcpServers.${number}.environmentOptions`;

export interface SecretsState {
  secrets: readonly Secret[];
  isLoading: boolean;
  isError: boolean;
}

export interface VariableRowsProps {
  control: Control<ConnectionValues>;
  path: GroupPath;
  group: VariableGroup;
  secrets: SecretsState;
}

/** The rows of one group of variables: the plain ones first, then the secret ones. */
export function VariableRows({ control, path, group, secrets }: VariableRowsProps) {
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      {group.rawEnvs.map((variable, index) => (
        <PlainRow
          key={`raw-${index}`}
          control={control}
          path={`${path}.rawEnvs.${index}`}
          label={variable.name}
          required={variable.isRequired}
          locked={secrets.isLoading}
        />
      ))}
      {group.secretEnvs.map((variable, index) => (
        <SecretRow
          key={`secret-${index}`}
          control={control}
          path={`${path}.secretEnvs.${index}`}
          label={variable.name}
          secrets={secrets}
        />
      ))}
    </div>
  );
}

function RowFrame({
  label,
  htmlFor,
  children,
  errors,
}: {
  label: string;
  htmlFor?: string;
  children: React.ReactNode;
  errors: (string | undefined)[];
}) {
  const { tokens } = useTheme();
  const shown = errors.filter((message): message is string => Boolean(message));
  // A name too long to stand beside its field takes a line of its own and wraps there (names often
  // have no spaces), so it is read whole instead of cut in the 220 px row.
  return (
    <div data-testid="variable-row" style={{ width: 220, maxWidth: '100%', alignSelf: 'center' }}>
      <div
        style={{
          display: 'flex',
          flexWrap: 'wrap',
          alignItems: 'center',
          justifyContent: 'space-between',
          gap: '4px 8px',
        }}
      >
        <Text
          as="label"
          htmlFor={htmlFor}
          textStyle="subheadline"
          style={{ minWidth: 0, overflowWrap: 'anywhere' }}
        >
          {label}
        </Text>
        {children}
      </div>
      {shown.map((message) => (
        <Text
          key={message}
          as="p"
          role="alert"
          textStyle="footnote"
          color={tokens.accents.red}
          style={{ margin: '4px 0 0' }}
        >
          {message}
        </Text>
      ))}
    </div>
  );
}

function PlainRow({
  control,
  path,
  label,
  required,
  locked,
}: {
  control: Control<ConnectionValues>;
  path: `${GroupPath}.rawEnvs.${number}`;
  label: string;
  required: boolean;
  locked: boolean;
}) {
  const { tokens } = useTheme();
  // The value is drawn like its label beside it, at the text size the settings chose.
  const font = useTextStyle('subheadline');
  const { field, fieldState } = useController({ control, name: `${path}.value` });
  const nameState = useController({ control, name: `${path}.name` }).fieldState;
  const inputId = `variable-${path}`;
  return (
    <RowFrame
      label={label}
      htmlFor={inputId}
      errors={[nameState.error?.message, fieldState.error?.message]}
    >
      <input
        id={inputId}
        name={field.name}
        ref={field.ref}
        value={field.value}
        onChange={(event) => field.onChange(event.target.value)}
        onBlur={field.onBlur}
        readOnly={locked}
        aria-invalid={fieldState.error ? true : undefined}
        placeholder={required ? translate('agentCreationModal.fields.required') : undefined}
        style={{
          // An input's own minimum is about 20 characters wide: held to 100 px, so a short name
          // stays beside it.
          flex: '1 0 100px',
          minWidth: 100,
          maxWidth: 160,
          marginLeft: 'auto',
          height: 28,
          boxSizing: 'border-box',
          padding: '0 8px',
          borderRadius: 8,
          border: `1px solid ${fieldState.error ? tokens.accents.red : tokens.labels.quinary}`,
          background: tokens.fillsOpaque.quaternary,
          color: tokens.labels.primary,
          textAlign: 'right',
          ...font,
        }}
      />
    </RowFrame>
  );
}

function SecretRow({
  control,
  path,
  label,
  secrets,
}: {
  control: Control<ConnectionValues>;
  path: `${GroupPath}.secretEnvs.${number}`;
  label: string;
  secrets: SecretsState;
}) {
  const { tokens } = useTheme();
  const [open, setOpen] = useState(false);
  const value = useController({ control, name: `${path}.value` });
  const version = useController({ control, name: `${path}.version` });
  const nameState = useController({ control, name: `${path}.name` }).fieldState;
  const chosen = secrets.secrets.find((secret) => secret.id === value.field.value);
  const disabled = secrets.isLoading || secrets.secrets.length === 0;
  return (
    <RowFrame
      label={label}
      errors={[
        nameState.error?.message,
        value.fieldState.error?.message,
        secrets.isError ? agentText('secretsLoadFailed') : undefined,
      ]}
    >
      <Menu
        open={open}
        onDismiss={() => setOpen(false)}
        align="end"
        items={secrets.secrets.map((secret) => ({
          id: secret.id,
          label: secret.name || secret.id,
          onSelect: () => {
            value.field.onChange(secret.id);
            // A version belongs to its secret: without a primary one, none is sent.
            version.field.onChange(secret.primary?.id ? { id: secret.primary.id } : undefined);
          },
        }))}
      >
        <Button
          size="m"
          variant="secondary"
          rounded
          disabled={disabled}
          aria-haspopup="menu"
          aria-expanded={open}
          aria-label={`${label}: ${chosen?.name || translate('agentCreationModal.fields.secret')}`}
          title={chosen?.name || translate('agentCreationModal.fields.secret')}
          onPress={() => setOpen((current) => !current)}
          style={{
            maxWidth: 160,
            marginLeft: 'auto',
            outline: value.fieldState.error ? `1px solid ${tokens.accents.red}` : undefined,
          }}
        />
      </Menu>
    </RowFrame>
  );
}
