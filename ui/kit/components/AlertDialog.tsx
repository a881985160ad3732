import { useEffect, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useReducedMotion } from '../motion/motion';
import { keyframeAnimation, useMotionKeyframes, usePresence } from '../motion/presence';
import { elevationShadow } from '../theme/elevation';
import { useKitTheme } from '../theme/ThemeProvider';
import { Button } from './Button';
import type { ButtonVariant } from './button-colors';
import { GlassSurface } from './Glass';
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

const FADE_MS = 200;

const VARIANTS: Record<AlertActionRole, ButtonVariant> = {
  primary: 'primary',
  destructive: 'destructive',
  secondary: 'neutral',
};

/** A modal card with a title, a message and its actions, fading in over the overlay colour. */
export function AlertDialog({
  visible,
  title,
  message,
  actions,
  layout,
  onDismiss,
}: AlertDialogProps) {
  const { mode, tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const { mounted, leaving } = usePresence(visible, FADE_MS, reduced);
  useMotionKeyframes();
  const vertical = (layout ?? (actions.length > 2 ? 'vertical' : 'horizontal')) === 'vertical';

  useEffect(() => {
    if (!visible) {
      return;
    }
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        onDismiss?.();
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [visible, onDismiss]);

  const dialog = (
    <>
      {mounted && (
        <div
          data-slot="alert-dialog-overlay"
          data-state={leaving ? 'closed' : 'open'}
          onClick={(event) => {
            if (event.target === event.currentTarget) {
              onDismiss?.();
            }
          }}
          style={{
            position: 'fixed',
            inset: 0,
            zIndex: 1100,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            padding: 24,
            boxSizing: 'border-box',
            background: tokens.overlay,
            pointerEvents: leaving ? 'none' : undefined,
            animation: keyframeAnimation(reduced, leaving ? 'fade-out' : 'fade-in', FADE_MS),
          }}
        >
          <div
            role="alertdialog"
            aria-modal="true"
            data-slot="alert-dialog"
            style={{
              position: 'relative',
              width: 'min(260px, 90vw)',
              borderRadius: 24,
              boxShadow: elevationShadow(mode, 'level4'),
            }}
          >
            <GlassSurface
              aria-hidden
              material="ultraThin"
              cornerRadius={24}
              style={{ position: 'absolute', inset: 0, background: tokens.backgrounds.level3 }}
            />
            <div
              style={{
                position: 'relative',
                padding: 24,
                display: 'flex',
                flexDirection: 'column',
              }}
            >
              {title !== undefined && (
                <Text textStyle="footnote" bold as="h2" style={{ marginBottom: 8 }}>
                  {title}
                </Text>
              )}
              {message !== undefined && (
                <ScrollArea style={{ maxHeight: 200, marginBottom: 20 }}>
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
            </div>
          </div>
        </div>
      )}
    </>
  );
  return typeof document !== 'undefined' ? createPortal(dialog, document.body) : null;
}
