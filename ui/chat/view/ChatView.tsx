import { Fragment, useEffect, useRef } from 'react';
import { useTranslation } from '../../i18n';
import { errorRowIndex } from '../../conversation/requestError';
import { AgentAvatar, Skeleton, Text, useTheme } from '../../kit';
import { gapPlacement } from '../historyGaps';
import { useChatView } from './chatViewContext';
import { HistoryGapNotice } from './HistoryGapNotice';
import { LinkStatusLine } from './AgentLink';
import { MessageRow } from './MessageRow';
import { shownErrorText } from './messageText';
import { RowBoundary } from './RowBoundary';
import './chat-view.css';

const MAX_SKELETON_ROWS = 24;
const OLDER_MARGIN_PX = 48;

function HistorySkeleton({ count }: { count: number }) {
  return (
    <div
      aria-hidden
      data-history-skeleton
      style={{ display: 'flex', flexDirection: 'column', gap: 12 }}
    >
      {Array.from({ length: Math.min(count, MAX_SKELETON_ROWS) }, (_, position) => {
        const question = position % 2 === 0;
        return (
          <Skeleton
            key={`hist-skel-${position}`}
            width={question ? '72%' : '92%'}
            height={question ? 40 : 150}
            radius={16}
            style={{ alignSelf: question ? 'flex-end' : 'flex-start', maxWidth: '85%' }}
          />
        );
      })}
    </div>
  );
}

function Greeting({ name, icon }: { name: string; icon?: string }) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  return (
    <div
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 8,
        margin: '48px 0',
        textAlign: 'center',
      }}
    >
      <AgentAvatar imageUrl={icon} size="xl" style={{ boxShadow: tokens.boxShadow.level2 }} />
      <Text textStyle="title1" bold as="h2" style={{ margin: '8px 0 0' }}>
        {t('chat.empty.greeting', { name })}
      </Text>
      <Text textStyle="body" color="secondary">
        {t('chat.empty.invite')}
      </Text>
    </div>
  );
}

/** Asks for the next older history page when the marker above the first message comes near. */
function OlderHistoryMarker({ messageCount }: { messageCount: number }) {
  const { historyPaging } = useChatView();
  const marker = useRef<HTMLDivElement>(null);
  const paging = useRef(historyPaging);
  paging.current = historyPaging;
  useEffect(() => {
    const element = marker.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        const current = paging.current;
        if (
          entries.some((entry) => entry.isIntersecting) &&
          current?.hasOlder &&
          !current.loadingOlder
        ) {
          current.loadOlder();
        }
      },
      { rootMargin: `${OLDER_MARGIN_PX}px 0px 0px 0px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [messageCount]);
  return <div ref={marker} aria-hidden style={{ height: 1, flexShrink: 0 }} />;
}

/**
 * The chat column's content: placeholders while history loads, the greeting of a new chat, one
 * row per message with the live error on its row, and the marker that loads older history.
 */
export function ChatView() {
  const { t } = useTranslation();
  const view = useChatView();
  const { messages, status, error, historyPaging } = view;
  const liveError = status === 'error' ? error : undefined;
  const showSkeleton =
    view.historyLoadingInitial && view.historySkeletonCount > 0 && messages.length === 0;
  const showGreeting =
    !view.chatId &&
    messages.length === 0 &&
    !showSkeleton &&
    !liveError &&
    view.agentName !== undefined;
  const errorRow = liveError ? errorRowIndex(messages) : -1;
  const lastIndex = messages.length - 1;
  const gaps = view.historyGaps;
  const gapsAt = gaps && !showSkeleton ? gapPlacement(messages, gaps) : undefined;
  const gapNotice = gaps && <HistoryGapNotice retry={gaps.retry} retrying={gaps.retrying} />;
  return (
    <>
      {historyPaging && (historyPaging.hasOlder || historyPaging.loadingOlder) && (
        <OlderHistoryMarker messageCount={messages.length} />
      )}
      {showSkeleton && <HistorySkeleton count={view.historySkeletonCount} />}
      {showGreeting && <Greeting name={view.agentName ?? ''} icon={view.agentIcon} />}
      {messages.map((message, index) => (
        <Fragment key={message.id}>
          {gapsAt?.before.has(message.id) && gapNotice}
          <RowBoundary message={message}>
            <MessageRow
              message={message}
              isLast={index === lastIndex}
              status={status}
              liveError={index === errorRow ? liveError : undefined}
              regenerate={view.regenerate}
              sendText={view.sendText}
            />
          </RowBoundary>
        </Fragment>
      ))}
      {gapsAt?.atEnd && gapNotice}
      <LinkStatusLine />
      {liveError && messages.length === 0 && (
        <div className="chat-message-fade" data-chat-message-root="true">
          <Text textStyle="callout" color="secondary" as="div" role="alert">
            {shownErrorText(liveError.message, t)}
          </Text>
        </div>
      )}
    </>
  );
}
