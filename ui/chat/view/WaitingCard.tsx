import { useId, useState } from 'react';
import { useTranslation } from '../../i18n';
import { Button, Text, useTheme } from '../../kit';
import { useScreenHost } from '../../settings';
import type { WaitingRequest } from '../../conversation/waiting/waitingRequest';
import { useChatView } from './chatViewContext';
import { Markdown } from './Markdown';
import { QuestionForm } from './QuestionForm';
import { openExternalLink } from './openLink';

export interface WaitingCardProps {
  waiting: WaitingRequest;
  /** The reply is the chat's last and its task still waits: the card takes answers. */
  live: boolean;
}

/**
 * What a task waits for, in its reply: the agent's question (with its form when it has one), or
 * its sign-in with the address to open and the user's "done" and "decline". A card that is no
 * longer live keeps only its text, so the conversation still reads in order.
 */
export function WaitingCard({ waiting, live }: WaitingCardProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const headingId = useId();
  const question = waiting.kind === 'question';
  return (
    // A group, not a region: a chat may hold several cards, and each would be a landmark of the
    // same name.
    <div
      role="group"
      aria-labelledby={headingId}
      data-waiting-card={waiting.kind}
      data-task-id={waiting.taskId}
      style={{
        alignSelf: 'stretch',
        marginTop: 8,
        padding: '12px 16px',
        borderRadius: 14,
        border: `1px solid ${tokens.labels.quaternary}`,
        background: tokens.fillsOpaque.quaternary,
        overflowWrap: 'anywhere',
      }}
    >
      <Text
        id={headingId}
        textStyle="footnote"
        color="secondary"
        as="h2"
        style={{ margin: '0 0 6px' }}
      >
        {question ? t('chat.waiting.question') : t('chat.waiting.signIn.title')}
      </Text>
      {waiting.text.trim() !== '' && <Markdown text={waiting.text} />}
      {question && live && <QuestionActions waiting={waiting} />}
      {!question && live && <SignInActions waiting={waiting} />}
    </div>
  );
}

function QuestionActions({ waiting }: { waiting: Extract<WaitingRequest, { kind: 'question' }> }) {
  const { t } = useTranslation();
  const view = useChatView();
  if (waiting.form) {
    return (
      <QuestionForm
        // A new question of the same task starts a fresh form.
        key={`${waiting.taskId}:${waiting.text}`}
        form={waiting.form}
        enabled={view.answerQuestion !== undefined}
        onAnswer={(summary, data) => view.answerQuestion?.(summary, data)}
      />
    );
  }
  if (waiting.formUnreadable) {
    return (
      <Text textStyle="footnote" color="secondary" as="p" style={{ margin: '8px 0 0' }}>
        {t('chat.waiting.formUnreadable')}
      </Text>
    );
  }
  return null;
}

function SignInActions({ waiting }: { waiting: Extract<WaitingRequest, { kind: 'sign-in' }> }) {
  const { t } = useTranslation();
  const view = useChatView();
  const { opener } = useScreenHost();
  const [openError, setOpenError] = useState<string | undefined>(undefined);
  const signIn = view.signIn;
  const confirmed = signIn?.progress?.taskId === waiting.taskId && signIn.progress.phase === 'done';
  const open = (url: string) => {
    setOpenError(undefined);
    openExternalLink(opener, url).catch((error: unknown) =>
      setOpenError(error instanceof Error ? error.message : String(error)),
    );
  };
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 8, marginTop: 12 }}>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {waiting.url && (
          <Button
            variant="primary"
            size="l"
            title={t('chat.waiting.signIn.open')}
            onPress={() => open(waiting.url as string)}
          />
        )}
        <Button
          variant="secondary"
          size="l"
          title={t('chat.waiting.signIn.done')}
          disabled={!signIn || confirmed}
          onPress={() => signIn?.done()}
        />
        <Button
          variant="secondary"
          size="l"
          title={t('chat.waiting.signIn.decline')}
          disabled={!signIn}
          onPress={() => signIn?.decline()}
        />
      </div>
      {confirmed && (
        <Text textStyle="footnote" color="secondary" as="div" role="status">
          {t('chat.waiting.signIn.confirmed')}
        </Text>
      )}
      {openError !== undefined && (
        <Text textStyle="footnote" color="secondary" as="div" role="alert">
          {t('chat.waiting.signIn.openFailed', { reason: openError })}
        </Text>
      )}
    </div>
  );
}
