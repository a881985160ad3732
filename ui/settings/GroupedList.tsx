/**
 * The grouped list of the settings screens: rows on the quaternary fill with 12 px corners,
 * separated by 1 px lines. A default entry shows content before its label, the label with an
 * optional description, and content at the far end; a centred entry shows its content centred. An
 * entry with a press action is pressable as a whole row (Enter and Space too).
 */
import { Children, type CSSProperties, type ReactNode } from 'react';
import { translate } from '../i18n';
import { Icon, Text, useFocusRing, useTheme, type IconName } from '../kit';

export function GroupedList({ children, label }: { children?: ReactNode; label?: string }) {
  const { tokens } = useTheme();
  const rows = Children.toArray(children).filter(Boolean);
  return (
    <div
      role="group"
      aria-label={label}
      style={{
        display: 'flex',
        flexDirection: 'column',
        padding: '0 10px',
        borderRadius: 12,
        background: tokens.fillsOpaque.quaternary,
      }}
    >
      {rows.map((row, index) => (
        <div
          key={index}
          style={index > 0 ? { borderTop: `1px solid ${tokens.separator.vibrant}` } : undefined}
        >
          {row}
        </div>
      ))}
    </div>
  );
}

export interface GroupedListEntryProps {
  label?: ReactNode;
  description?: ReactNode;
  before?: ReactNode;
  after?: ReactNode;
  /** Centred arbitrary content instead of the label layout. */
  centred?: ReactNode;
  onPress?: () => void;
  /** Names the pressable row for assistive technology when the label alone is not enough. */
  'aria-label'?: string;
  testId?: string;
}

const ROW: CSSProperties = {
  display: 'flex',
  alignItems: 'center',
  gap: 16,
  padding: '10px 0',
};

export function GroupedListEntry({
  label,
  description,
  before,
  after,
  centred,
  onPress,
  testId,
  ...aria
}: GroupedListEntryProps) {
  const focusRing = useFocusRing();
  const content =
    centred !== undefined ? (
      <div style={{ display: 'flex', justifyContent: 'center', width: '100%' }}>{centred}</div>
    ) : (
      <>
        <div style={{ display: 'flex', alignItems: 'center', gap: 16, minWidth: 0, flex: 1 }}>
          {before}
          <div style={{ display: 'flex', flexDirection: 'column', gap: 2, minWidth: 0 }}>
            <Text textStyle="subheadline" lineLimit={1}>
              {label}
            </Text>
            {description !== undefined && (
              <Text textStyle="caption2" color="secondary">
                {description}
              </Text>
            )}
          </div>
        </div>
        {after}
      </>
    );
  if (!onPress) {
    return (
      <div data-testid={testId} style={{ ...ROW, justifyContent: 'space-between' }}>
        {content}
      </div>
    );
  }
  return (
    <div
      role="button"
      tabIndex={0}
      data-testid={testId}
      aria-label={aria['aria-label']}
      className={focusRing.className}
      onClick={onPress}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          onPress();
        }
      }}
      style={{
        ...ROW,
        ...focusRing.style,
        justifyContent: 'space-between',
        cursor: 'pointer',
        borderRadius: 8,
      }}
    >
      {content}
    </div>
  );
}

/** An entry's icon: 12 px in the primary label colour on a 20 × 20 tile with 6 px corners. */
export function EntryIcon({ name }: { name: IconName }) {
  const { tokens } = useTheme();
  return (
    <span
      aria-hidden
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        flexShrink: 0,
        width: 20,
        height: 20,
        borderRadius: 6,
        background: tokens.fillsOpaque.secondary,
      }}
    >
      <Icon name={name} size={12} color={tokens.labels.primary} />
    </span>
  );
}

/** The notice under a list that a setting could not be saved. */
export function SaveFailedNotice({ shown }: { shown: boolean }) {
  const { tokens } = useTheme();
  if (!shown) return null;
  return (
    <Text
      role="alert"
      textStyle="footnote"
      style={{ padding: '0 10px', color: tokens.accents.red }}
    >
      {translate('settings.errors.saveFailed')}
    </Text>
  );
}
