import {
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { useTranslation } from '../../i18n';
import { Button, Icon, useReducedMotion, useTheme, useTextStyle } from '../../kit';
import { inputHeight } from './inputHeight';

/** An attachment waiting in the input until the message is sent. */
export interface InputAttachment {
  id: string;
  name: string;
  kind: 'image' | 'file';
  previewUrl: string;
  sourcePath: string;
}

export interface MessageInputProps {
  placeholder?: string;
  /** The text the field starts with (unsent text kept for this chat). */
  initialText?: string;
  attachments: readonly InputAttachment[];
  onRemoveAttachment: (id: string) => void;
  /** Absent hides the paperclip. */
  onAttach?: () => void;
  onSend: (text: string) => void;
  /** Shown in place of send while an answer streams. */
  onStop?: () => void;
  onTextChange?: (text: string) => void;
  disabled: boolean;
  spellCheck: boolean;
  footerActions?: ReactNode;
}

function AttachmentStrip({
  attachments,
  onRemove,
}: {
  attachments: readonly InputAttachment[];
  onRemove: (id: string) => void;
}) {
  const { tokens } = useTheme();
  const { t } = useTranslation();
  const ordered = [
    ...attachments.filter((item) => item.kind === 'image'),
    ...attachments.filter((item) => item.kind !== 'image'),
  ];
  const removeStyle = {
    position: 'absolute' as const,
    top: 4,
    right: 4,
    width: 22,
    height: 22,
    borderRadius: 11,
    border: 'none',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    cursor: 'pointer',
    background: tokens.overlayDim,
    color: tokens.labels.white,
    padding: 0,
  };
  return (
    <div style={{ display: 'flex', gap: 8, overflowX: 'auto' }} data-attachment-strip>
      {ordered.map((item) => (
        <div key={item.id} style={{ position: 'relative', flex: '0 0 96px', height: 96 }}>
          {item.kind === 'image' && item.previewUrl !== '' ? (
            <img
              src={item.previewUrl}
              alt={item.name}
              style={{ width: 96, height: 96, objectFit: 'cover', borderRadius: 10 }}
            />
          ) : (
            <div
              style={{
                width: 96,
                height: 96,
                boxSizing: 'border-box',
                padding: 8,
                borderRadius: 10,
                background: tokens.fillsOpaque.tertiary,
                display: 'flex',
                flexDirection: 'column',
                alignItems: 'center',
                justifyContent: 'center',
                gap: 6,
                fontSize: 11,
                textAlign: 'center',
                overflow: 'hidden',
                wordBreak: 'break-word',
                color: tokens.labels.primary,
              }}
            >
              <Icon name="Paperclip" size={13} aria-hidden />
              <span
                style={{
                  display: '-webkit-box',
                  WebkitLineClamp: 2,
                  WebkitBoxOrient: 'vertical',
                  overflow: 'hidden',
                }}
              >
                {item.name}
              </span>
            </div>
          )}
          <button
            type="button"
            className="chat-focusable"
            aria-label={t('chat.input.removeAttachment', { name: item.name })}
            onClick={() => onRemove(item.id)}
            style={removeStyle}
          >
            {item.kind === 'image' ? '✕' : <Icon name="X" size={12} aria-hidden />}
          </button>
        </div>
      ))}
    </div>
  );
}

/**
 * The chat input: a growing text field, the attachments waiting to be sent, and a footer with
 * the paperclip, the panel's actions and send (or stop while an answer streams). Enter sends,
 * Shift+Enter breaks the line, Escape stops a streaming answer.
 */
export function MessageInput({
  placeholder,
  initialText = '',
  attachments,
  onRemoveAttachment,
  onAttach,
  onSend,
  onStop,
  onTextChange,
  disabled,
  spellCheck,
  footerActions,
}: MessageInputProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const reduced = useReducedMotion();
  const callout = useTextStyle('callout');
  const field = useRef<HTMLTextAreaElement>(null);
  const [text, setText] = useState(initialText);
  const [height, setHeight] = useState(inputHeight(0, initialText === ''));

  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    // Measure the content at its natural height, then size the box to whole lines.
    const previous = element.style.height;
    element.style.height = '0px';
    const content = element.scrollHeight;
    element.style.height = previous;
    setHeight(inputHeight(content, text === ''));
  }, [text]);

  const canSend = !disabled && (text.trim() !== '' || attachments.length > 0);

  const change = (value: string) => {
    setText(value);
    onTextChange?.(value);
  };

  const send = () => {
    if (!canSend) return;
    const sent = text;
    change('');
    onSend(sent);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Escape' && onStop) {
      event.preventDefault();
      onStop();
      return;
    }
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send();
    }
  };

  return (
    <div
      className="chat-input-box"
      style={
        {
          display: 'flex',
          flexDirection: 'column',
          gap: 16,
          padding: 16,
          borderRadius: 18,
          background: tokens.backgrounds.level2,
          '--chat-input-shadow': tokens.boxShadow.level1,
        } as CSSProperties
      }
    >
      {attachments.length > 0 && (
        <AttachmentStrip attachments={attachments} onRemove={onRemoveAttachment} />
      )}
      <textarea
        ref={field}
        className="chat-input-field"
        aria-label={placeholder ?? t('chat.input.placeholder')}
        placeholder={placeholder ?? t('chat.input.placeholder')}
        value={text}
        readOnly={disabled}
        aria-disabled={disabled}
        spellCheck={spellCheck}
        onChange={(event) => change(event.target.value)}
        onKeyDown={onKeyDown}
        rows={1}
        style={{
          ...callout,
          fontSize: 14,
          lineHeight: '20px',
          height,
          maxHeight: 200,
          resize: 'none',
          border: 'none',
          outline: 'none',
          background: 'transparent',
          color: tokens.labels.primary,
          padding: 0,
          overflowY: height >= 136 ? 'auto' : 'hidden',
          transition: reduced ? 'none' : 'height 150ms ease-out',
        }}
      />
      <div style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
        {onAttach && (
          <Button
            variant="ghost-neutral"
            icon="Paperclip"
            aria-label={t('chat.input.attach')}
            disabled={disabled}
            onPress={onAttach}
          />
        )}
        {footerActions}
        <span style={{ flex: 1 }} />
        {onStop ? (
          <Button
            variant="primary"
            rounded
            icon={
              <span
                aria-hidden
                style={{
                  width: 10,
                  height: 10,
                  borderRadius: 2,
                  background: 'currentColor',
                  display: 'block',
                }}
              />
            }
            aria-label={t('chat.input.stop')}
            onPress={onStop}
          />
        ) : (
          <Button
            variant="primary"
            rounded
            icon="ArrowUp"
            aria-label={t('chat.input.send')}
            disabled={!canSend}
            onPress={send}
          />
        )}
      </div>
    </div>
  );
}
