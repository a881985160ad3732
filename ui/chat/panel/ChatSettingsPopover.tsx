import { useEffect, useId, useRef } from 'react';
import { useTranslation } from '../../i18n';
import { Switch, Text, useTheme } from '../../kit';
import type { ChatSettings } from '../chatRecord';

export interface ChatSettingsPopoverProps {
  open: boolean;
  settings: ChatSettings;
  onToggle: (key: keyof ChatSettings) => void;
  onClose: () => void;
}

const ROWS = [
  { id: 'tool-calling', key: 'toolCallingEnabled', text: 'toolCalling' },
  { id: 'answer-logic', key: 'answerLogicEnabled', text: 'answerLogic' },
] as const;

/**
 * The chat's two toggles in a small panel above the settings button. It closes on Escape and on
 * a press outside it, and takes the focus while open so that the toggles are reachable by
 * keyboard at once.
 */
export function ChatSettingsPopover({
  open,
  settings,
  onToggle,
  onClose,
}: ChatSettingsPopoverProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();

  useEffect(() => {
    if (!open) return;
    panel.current?.querySelector<HTMLElement>('[role="switch"]')?.focus();
    const onPointer = (event: PointerEvent) => {
      if (panel.current && !panel.current.contains(event.target as Node)) onClose();
    };
    document.addEventListener('pointerdown', onPointer);
    return () => document.removeEventListener('pointerdown', onPointer);
  }, [open, onClose]);

  if (!open) return null;
  return (
    <div
      ref={panel}
      role="dialog"
      aria-labelledby={titleId}
      onKeyDown={(event) => {
        if (event.key === 'Escape') {
          event.stopPropagation();
          onClose();
        }
      }}
      style={{
        position: 'absolute',
        bottom: 'calc(100% + 8px)',
        left: 0,
        width: 340,
        maxWidth: 'calc(100vw - 32px)',
        zIndex: 20,
        padding: 8,
        borderRadius: 16,
        background: tokens.backgrounds.level3,
        boxShadow: tokens.boxShadow.level3,
        display: 'flex',
        flexDirection: 'column',
      }}
    >
      <span id={titleId} hidden>
        {t('chat.input.settings')}
      </span>
      {ROWS.map((row, index) => (
        <div key={row.id} data-row-id={row.id}>
          <div
            onClick={(event) => {
              if ((event.target as HTMLElement).closest('[role="switch"]')) return;
              onToggle(row.key);
            }}
            style={{
              display: 'flex',
              gap: 12,
              alignItems: 'flex-start',
              padding: 10,
              borderRadius: 10,
              cursor: 'pointer',
            }}
          >
            <div style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 2 }}>
              <Text textStyle="subheadline" bold>
                {t(`chat.settings.${row.text}.title`)}
              </Text>
              <Text textStyle="footnote" color="secondary">
                {t(`chat.settings.${row.text}.description`)}
              </Text>
            </div>
            <Switch
              size="small"
              value={settings[row.key]}
              onValueChange={() => onToggle(row.key)}
              aria-label={t(`chat.settings.${row.text}.title`)}
            />
          </div>
          {index === 1 && (
            <div
              style={{ height: 0.5, background: tokens.separator.vibrant, margin: '4px 10px' }}
            />
          )}
        </div>
      ))}
    </div>
  );
}
