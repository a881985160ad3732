import type { ReactNode } from 'react';
import { Button } from './Button';
import type { ButtonVariant } from './button-colors';
import { Dialog } from './Dialog';
import { ScrollArea } from './ScrollArea';
import { Text } from './Text';

export type AlertActionRole = 'primary' | 'destructive' | 'secondary';

export interface AlertAction {
  label: string;
  role?: AlertActionRole;
  onPress?: () => void;
  loading?: boolean;
  /** Keeps the dialog open after the action runs. */
  keepOpen?: boolean;
}

export interface AlertDialogProps {
  visible: boolean;
  title?: ReactNode;
  message?: ReactNode;
  actions: readonly AlertAction[];
  /** Side by side, or stacked; stacked by default when there are more than two actions. */
  layout?: 'horizontal' | 'vertical';
  onDismiss?: () => void;
}

const VARIANTS: Record<AlertActionRole, ButtonVariant> = {
  primary: 'primary',
  destructive: 'destructive',
  secondary: 'neutral',
};

/**
 * A modal card with a title, a message and its actions ("alertdialog" for screen readers). The
 * focus moves into it and stays there, Escape or a press outside dismisses it.
 */
export function AlertDialog({
  visible,
  title,
  message,
  actions,
  layout,
  onDismiss,
}: AlertDialogProps) {
  const vertical = (layout ?? (actions.length > 2 ? 'vertical' : 'horizontal')) === 'vertical';
  return (
    <Dialog
      open={visible}
      onOpenChange={(open) => {
        if (!open) onDismiss?.();
      }}
      role="alertdialog"
      slot="alert-dialog"
      title={title ?? ''}
      hideTitle={title === undefined}
      titleTextStyle="footnote"
      width={260}
      style={{ gap: 0 }}
    >
      {message !== undefined && (
        <ScrollArea style={{ maxHeight: 200, marginTop: 8, marginBottom: 20 }}>
          <Text textStyle="caption2" color="secondary" as="p">
            {message}
          </Text>
        </ScrollArea>
      )}
      <div
        style={{
          display: 'flex',
          flexDirection: vertical ? 'column' : 'row',
          gap: vertical ? 6 : 8,
        }}
      >
        {actions.map((action, index) => (
          <Button
            key={`${index}-${action.label}`}
            title={action.label}
            variant={VARIANTS[action.role ?? 'secondary']}
            size="l"
            rounded
            fullWidth
            loading={action.loading}
            onPress={() => {
              action.onPress?.();
              if (!action.keepOpen) {
                onDismiss?.();
              }
            }}
            style={vertical ? undefined : { flex: 1, minWidth: 0 }}
          />
        ))}
      </div>
    </Dialog>
  );
}
