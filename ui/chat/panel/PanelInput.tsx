import { useTranslation } from '../../i18n';
import { Button, Text } from '../../kit';
import { ChatSettingsPopover } from './ChatSettingsPopover';
import { canSend, isRunning, panelChatId, waitingOf } from './chatPanelModel';
import { MessageInput } from './MessageInput';
import type { ChatPanel } from './useChatPanel';

/**
 * The input under the messages: the note of a failed send or a refused stop, the field with its
 * attachments, and the chat settings behind their button.
 */
export function PanelInput({ panel }: { panel: ChatPanel }) {
  const { t } = useTranslation();
  const { model, state, inputs, spellCheck } = panel;
  const sendable = canSend(state, inputs);
  const declined = state.signIn?.phase === 'declined';
  const note =
    state.sendError ??
    (state.stopRefusal === undefined
      ? declined
        ? t('chat.waiting.signIn.declined')
        : undefined
      : t('chat.input.stopRefused', { reason: state.stopRefusal }));
  // A typed message answers the question the last reply asks, and the field says so.
  const answering = waitingOf(state.messages)?.kind === 'question';
  return (
    <div style={{ paddingBottom: 16, position: 'relative' }}>
      {note && (
        <Text
          textStyle="footnote"
          color="secondary"
          as="div"
          role="status"
          style={{ padding: '0 8px 6px' }}
        >
          {note}
        </Text>
      )}
      <MessageInput
        key={state.inputGeneration}
        initialText={state.initialText}
        attachments={state.attachments}
        onRemoveAttachment={model.removeAttachment}
        onAttach={
          panelChatId(inputs) || inputs.onSendWithoutChat
            ? () => void model.pickAttachments()
            : undefined
        }
        onSend={(text) => void model.send(text)}
        onStop={isRunning(state.status) ? model.stop : undefined}
        onTextChange={model.typed}
        disabled={!sendable}
        spellCheck={spellCheck}
        placeholder={answering ? t('chat.waiting.answerPlaceholder') : undefined}
        footerActions={
          <span style={{ position: 'relative', display: 'inline-flex' }}>
            <Button
              variant="ghost-neutral"
              icon="SlidersHorizontal"
              aria-label={t('chat.input.settings')}
              aria-expanded={state.settingsOpen}
              disabled={!sendable}
              onPress={model.toggleSettingsOpen}
            />
            <ChatSettingsPopover
              open={state.settingsOpen && sendable}
              settings={state.settings}
              onToggle={model.toggleSetting}
              onClose={model.closeSettings}
            />
          </span>
        }
      />
    </div>
  );
}
