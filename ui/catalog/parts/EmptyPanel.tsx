import { Avatar, Button, Icon, Text, useTheme } from '../../kit';

export interface EmptyPanelProps {
  title: string;
  description: string;
  /** How assistive technology announces the panel: an error is an alert, the rest a status. */
  announce: 'alert' | 'status';
  action?: { label: string; onPress?: () => void };
}

/** The panel a list shows instead of its items: spans the grid, at least 280 px high, centred. */
export function EmptyPanel({ title, description, announce, action }: EmptyPanelProps) {
  const { tokens } = useTheme();
  return (
    <div
      role={announce}
      aria-live={announce === 'alert' ? 'assertive' : 'polite'}
      data-testid="catalog-empty-panel"
      style={{
        gridColumn: '1 / -1',
        minHeight: 280,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <div
        style={{
          maxWidth: 360,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 12,
          textAlign: 'center',
        }}
      >
        <Avatar size="l" background={tokens.controls.tintLight}>
          <Icon name="CloudAgents" size={24} color={tokens.controls.tint} />
        </Avatar>
        <Text textStyle="headline" bold as="h2" style={{ margin: 0 }}>
          {title}
        </Text>
        <Text textStyle="subheadline" color="secondary" as="p" style={{ margin: 0 }}>
          {description}
        </Text>
        {action && (
          <Button
            variant="primary"
            size="l"
            rounded
            title={action.label}
            onPress={action.onPress}
          />
        )}
      </div>
    </div>
  );
}
