import { Component, type ReactNode } from 'react';
import { useTranslation } from '../../i18n';
import { Text } from '../../kit';
import type { ChatMessage } from '../../conversation/message';

function RowFailed({ role }: { role: ChatMessage['role'] }) {
  const { t } = useTranslation();
  return (
    <div className="chat-message-fade" data-chat-message-root="true" data-role={role}>
      <Text
        textStyle="callout"
        color="secondary"
        as="div"
        role="alert"
        style={{ alignSelf: role === 'user' ? 'flex-end' : 'flex-start' }}
      >
        {t('chat.reply.failedToShow')}
      </Text>
    </div>
  );
}

interface RowBoundaryProps {
  message: ChatMessage;
  children: ReactNode;
}

/**
 * Keeps a message that cannot be drawn to its own row: the row says so and the rest of the chat,
 * the sidebar and the app stay usable. Everything in a reply comes from an agent, so a shape no
 * reader foresaw must not take the window down with it. The row tries again when its message
 * changes (a reply that is still streaming may draw once more of it has arrived).
 */
export class RowBoundary extends Component<RowBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidUpdate(previous: RowBoundaryProps): void {
    if (this.state.failed && previous.message !== this.props.message) {
      this.setState({ failed: false });
    }
  }

  override render(): ReactNode {
    if (this.state.failed) return <RowFailed role={this.props.message.role} />;
    return this.props.children;
  }
}
