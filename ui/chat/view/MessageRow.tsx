import { memo, useEffect, useRef, useState } from 'react';
import { useTranslation } from '../../i18n';
import { getMessageParts, type ChatMessage } from '../../conversation/message';
import { getVersions } from '../../conversation/versions';
import { Button, Text, useTheme } from '../../kit';
import { ChatReasoning } from './ChatReasoning';
import { AttachmentTiles } from './AttachmentTiles';
import type { ChatStatus } from './chatViewContext';
import { Markdown } from './Markdown';
import { AgentLink } from './AgentLink';
import { WaitingCard } from './WaitingCard';
import {
  approvalLabels,
  bubbleTexts,
  copyText,
  reasoningText,
  shownErrorText,
} from './messageText';
import { blocksPerText, useMarkdownUpgrade } from './useMarkdownUpgrade';

const COPIED_MS = 1800;

export interface MessageRowProps {
  message: ChatMessage;
  isLast: boolean;
  /** The panel's status; only the last row reads it. */
  status: ChatStatus;
  /** The live error of the last exchange, given only to the row that shows it. */
  liveError: Error | undefined;
  regenerate: () => void;
  sendText: ((text: string) => void) | undefined;
}

const isRunning = (status: ChatStatus) => status === 'submitted' || status === 'streaming';

/** Whole seconds of reasoning the row measured itself, for agents that do not report it. */
function useMeasuredDuration(thinking: boolean, reasoningSeen: boolean): number | undefined {
  const startedAt = useRef<number | undefined>(undefined);
  const [seconds, setSeconds] = useState<number | undefined>(undefined);
  useEffect(() => {
    if (thinking && reasoningSeen && startedAt.current === undefined) {
      startedAt.current = performance.now();
    }
    if (!thinking && startedAt.current !== undefined) {
      setSeconds(Math.max(1, Math.round((performance.now() - startedAt.current) / 1000)));
      startedAt.current = undefined;
    }
  }, [thinking, reasoningSeen]);
  return seconds;
}

function Bubble({ role, children }: { role: 'user' | 'assistant'; children: React.ReactNode }) {
  const { tokens } = useTheme();
  const user = role === 'user';
  return (
    <div
      style={{
        alignSelf: user ? 'flex-end' : 'flex-start',
        maxWidth: user ? '85%' : '100%',
        background: user ? tokens.fillsOpaque.tertiary : 'transparent',
        padding: user ? '10px 16px' : '0',
        borderRadius: 18,
        overflowWrap: 'anywhere',
        minWidth: 0,
      }}
    >
      {children}
    </div>
  );
}

function MessageRowView({
  message,
  isLast,
  status,
  liveError,
  regenerate,
  sendText,
}: MessageRowProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const reply = message.role === 'assistant';
  const versions = getVersions(message);
  const total = versions.length;
  const [selected, setSelected] = useState(total);
  const [versionKey, setVersionKey] = useState(`${message.id}:${total}`);
  if (versionKey !== `${message.id}:${total}`) {
    // A new message in this row or a new version: show the newest.
    setVersionKey(`${message.id}:${total}`);
    setSelected(total);
  }
  const shown = Math.min(selected, total);
  const newestShown = shown === total;
  const parts = versions[shown - 1] ?? getMessageParts(message);
  const a2a = message.metadata?.a2a;
  const thinking = reply && isLast && newestShown && isRunning(status);
  const reasoning = reply
    ? reasoningText(parts, newestShown ? a2a?.reasoningSteps : undefined)
    : '';
  const steps = newestShown ? a2a?.reasoningSteps : undefined;
  const measured = useMeasuredDuration(
    thinking,
    reasoning.trim() !== '' || (steps?.length ?? 0) > 0,
  );
  const reported = a2a?.reasoningDurationSec;
  const durationSec = !newestShown
    ? undefined
    : typeof reported === 'number' && Number.isFinite(reported)
      ? Math.max(1, Math.round(reported))
      : measured;

  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(copiedTimer.current), []);
  const copy = () => {
    const text = copyText(parts);
    if (text === '') return;
    navigator.clipboard?.writeText(text).catch(() => undefined);
    setCopied(true);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  const sources = reply ? parts.filter((part) => part.type === 'source-url') : [];
  const attachments = message.role === 'user' ? message.metadata?.zentrova?.attachments : undefined;
  const texts = bubbleTexts(message, parts);
  // Markdown costs a few milliseconds per thousand characters: a long chat opens with the older
  // replies as plain text, drawn as markdown a few blocks at a time after the first paint.
  const rowRef = useRef<HTMLDivElement>(null);
  const drawnBlocks = useMarkdownUpgrade(rowRef, isLast || !reply, reply ? texts : []);
  const drawnPerText = blocksPerText(texts, drawnBlocks);
  const errorText =
    liveError?.message || (reply ? message.metadata?.zentrova?.requestError : undefined);
  const showsError = typeof errorText === 'string' && errorText !== '';
  const showActions = !isLast || status === 'ready' || status === 'error';
  const showRetry =
    reply &&
    (isLast || liveError !== undefined) &&
    newestShown &&
    (status === 'ready' || (status === 'error' && showsError));
  const approvals =
    reply && isLast && status === 'ready' && sendText
      ? approvalLabels(a2a?.toolApprovalOptions)
      : [];
  const waiting = reply && newestShown ? (a2a?.waiting ?? undefined) : undefined;
  // A question takes answers once its reply has ended; a sign-in while the reply still streams too.
  const waitingLive =
    waiting !== undefined &&
    isLast &&
    (status === 'ready' || (waiting.kind === 'sign-in' && isRunning(status)));

  return (
    <div
      ref={rowRef}
      className="chat-message-fade"
      data-chat-message-root="true"
      data-role={message.role}
    >
      {sources.length > 0 && (
        <Bubble role="assistant">
          <Text textStyle="footnote" color="secondary">{`Sources (${sources.length})`}</Text>
          <ul style={{ margin: '4px 0 0', paddingLeft: 18 }}>
            {sources.map((source) =>
              source.type === 'source-url' ? (
                <li key={source.sourceId}>
                  <AgentLink href={source.url}>{source.title || source.url}</AgentLink>
                </li>
              ) : null,
            )}
          </ul>
        </Bubble>
      )}
      {reply && (
        <ChatReasoning
          text={reasoning}
          steps={steps}
          thinking={thinking}
          durationSec={thinking ? undefined : durationSec}
        />
      )}
      {attachments && attachments.length > 0 && <AttachmentTiles items={attachments} />}
      {texts.map((text, index) => (
        <Bubble key={index} role={message.role === 'user' ? 'user' : 'assistant'}>
          {/* Markdown while streaming too: its blocks are memoised, so a flush redraws only the
              last one, and the end of the exchange redraws nothing (bench/chat-render). */}
          {reply && (drawnPerText[index] ?? 0) > 0 ? (
            <Markdown text={text} drawnBlocks={drawnPerText[index]} />
          ) : (
            <Text textStyle="callout" as="div" selectable style={{ whiteSpace: 'pre-wrap' }}>
              {text}
            </Text>
          )}
        </Bubble>
      ))}
      {reply && newestShown && a2a?.refused === true && (
        <Text textStyle="footnote" color="secondary" as="div" role="note">
          {t('chat.waiting.refused')}
        </Text>
      )}
      {waiting && <WaitingCard waiting={waiting} live={waitingLive} />}
      {showsError && (
        <Bubble role="assistant">
          <Text
            textStyle="callout"
            color="secondary"
            as="div"
            role="alert"
            style={{ whiteSpace: 'pre-wrap' }}
          >
            {shownErrorText(errorText, t)}
          </Text>
        </Bubble>
      )}
      {showActions && (
        <div
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 2,
            alignSelf: reply ? 'flex-start' : 'flex-end',
            marginTop: 4,
          }}
        >
          {reply && total > 1 && (
            <>
              <Button
                variant="ghost-neutral"
                size="s"
                icon="ChevronLeft"
                aria-label={t('chat.regeneration.previousVersion')}
                disabled={shown <= 1}
                onPress={() => setSelected(shown - 1)}
              />
              <Text textStyle="footnote" color="secondary" aria-live="polite">
                {t('chat.regeneration.versionLabel', { current: shown, total })}
              </Text>
              <Button
                variant="ghost-neutral"
                size="s"
                icon="ChevronRight"
                aria-label={t('chat.regeneration.nextVersion')}
                disabled={newestShown}
                onPress={() => setSelected(shown + 1)}
              />
            </>
          )}
          <span style={{ position: 'relative', display: 'inline-flex' }}>
            <Button
              variant="ghost-neutral"
              size="s"
              icon="Copy"
              aria-label={t('chat.copy')}
              onPress={copy}
            />
            {copied && (
              <span
                role="status"
                style={{
                  position: 'absolute',
                  bottom: '100%',
                  left: '50%',
                  transform: 'translate(-50%, -4px)',
                  whiteSpace: 'nowrap',
                  padding: '2px 8px',
                  borderRadius: 6,
                  background: tokens.backgrounds.level3,
                  boxShadow: tokens.boxShadow.tooltip,
                  pointerEvents: 'none',
                }}
              >
                <Text textStyle="caption1">{t('chat.copied')}</Text>
              </span>
            )}
          </span>
          {showRetry && (
            <Button
              variant="ghost-neutral"
              size="s"
              icon="RefreshCw"
              aria-label={t('chat.regenerate')}
              onPress={regenerate}
            />
          )}
        </div>
      )}
      {approvals.length > 0 && (
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8, marginTop: 8 }}>
          {approvals.map((label) => (
            <Button
              key={label}
              variant="secondary"
              size="l"
              title={label}
              onPress={() => sendText?.(label)}
            />
          ))}
        </div>
      )}
    </div>
  );
}

/**
 * One message of the chat column. It is drawn again only when its message, its being the last,
 * the status (for the last row) or its live error changes, so a streaming reply does not redraw
 * the rows above it.
 */
export const MessageRow = memo(MessageRowView, (before, after) => {
  if (before.message !== after.message || before.isLast !== after.isLast) return false;
  if (before.liveError !== after.liveError) return false;
  if (before.regenerate !== after.regenerate || before.sendText !== after.sendText) return false;
  return !after.isLast || before.status === after.status;
});
