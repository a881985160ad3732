/**
 * The chat search: a modal (the kit's `Dialog`) with a search field over the chats grouped by day.
 * Escape, a press outside, choosing a result and any change of the route close it; it fades out,
 * and a chosen result is opened only once the dialog has finished hiding.
 */
import { useEffect, useRef } from 'react';
import { translate } from '../../i18n';
import {
  Dialog,
  GlassPanel,
  Search,
  keyframeAnimation,
  useMotionKeyframes,
  usePresence,
  useReducedMotion,
} from '../../kit';
import { ResultList } from './ResultList';
import { useSearchResults } from './useSearchResults';

const EXIT_MS = 150;

export interface ChatSearchDialogProps {
  /** The route key of the page; a change closes the dialog without opening a chosen result. */
  routeKey: string;
  visible: boolean;
  onClose: () => void;
  /** The search text, kept by the caller while the main layout lives. */
  search: string;
  onSearchChange: (text: string) => void;
  inDesktopHost: boolean;
  /** Opens a chosen result's route. */
  navigate: (path: string) => void;
}

export function ChatSearchDialog({
  routeKey,
  visible,
  onClose,
  search,
  onSearchChange,
  inDesktopHost,
  navigate,
}: ChatSearchDialogProps) {
  const reduced = useReducedMotion();
  const presence = usePresence(visible, EXIT_MS, reduced);
  useMotionKeyframes();
  const results = useSearchResults(search, visible, inDesktopHost);
  const chosen = useRef<string | null>(null);
  const scroller = useRef<HTMLDivElement>(null);

  // A change of the route closes the dialog and forgets a chosen result.
  const shownRoute = useRef(routeKey);
  useEffect(() => {
    if (shownRoute.current === routeKey) return;
    shownRoute.current = routeKey;
    chosen.current = null;
    if (visible) onClose();
  }, [routeKey, visible, onClose]);

  // Once hidden (the dialog has given the focus back): open the chosen result.
  useEffect(() => {
    if (presence.mounted) return;
    const target = chosen.current;
    chosen.current = null;
    if (target !== null) navigate(target);
  }, [presence.mounted, navigate]);

  if (!presence.mounted) return null;

  const hasRows = results.sections.some((section) => section.rows.length > 0);
  const message = hasRows
    ? undefined
    : results.loading
      ? translate('searchChats.loading')
      : translate('searchChats.empty');

  return (
    <Dialog
      // Open through the fade-out too, so that the result opens only once it has gone.
      open
      onOpenChange={(open) => {
        if (!open && visible) onClose();
      }}
      title={translate('sidebar.search.placeholder')}
      hideTitle
      width={640}
      slot="chat-search"
      testId="chat-search-dialog"
      // The glass panel floats over the page without dimming it.
      overlayStyle={{ background: 'transparent', animation: undefined }}
      style={{
        height: 'min(440px, calc(100vh - 48px))',
        padding: 0,
        overflow: 'visible',
        borderRadius: 26,
        background: 'transparent',
        boxShadow: 'none',
        pointerEvents: presence.leaving ? 'none' : undefined,
        animation: presence.leaving
          ? keyframeAnimation(reduced, 'fade-out', EXIT_MS)
          : keyframeAnimation(reduced, 'fade-in', EXIT_MS),
      }}
    >
      <GlassPanel
        shadow
        cornerRadius={26}
        style={{ width: '100%', height: '100%' }}
        innerStyle={{
          display: 'flex',
          flexDirection: 'column',
          gap: 12,
          padding: 12,
          height: '100%',
          boxSizing: 'border-box',
        }}
      >
        <Search
          size="m"
          shape="pill"
          value={search}
          onValueChange={onSearchChange}
          placeholder={translate('sidebar.search.placeholder')}
          aria-label={translate('sidebar.search.placeholder')}
          data-testid="chat-search-input"
          style={{ maxWidth: '100%', flexShrink: 0 }}
        />
        <div ref={scroller} className="shell-search-scroller">
          <ResultList
            sections={results.sections}
            message={message}
            scrollRef={scroller}
            onChoose={(href) => {
              chosen.current = href;
              onClose();
            }}
          />
        </div>
      </GlassPanel>
    </Dialog>
  );
}
