/**
 * The chat search: a modal with a search field over the chats grouped by day. Escape, a press on
 * the backdrop, choosing a result and any change of the route close it; a chosen result is opened
 * only once the dialog has finished hiding.
 */
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { translate } from '../../i18n';
import {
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

const FOCUSABLE = 'button, input, [href], [tabindex]:not([tabindex="-1"])';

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
  const panel = useRef<HTMLDivElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const returnFocus = useRef<Element | null>(null);

  // A change of the route closes the dialog and forgets a chosen result.
  const shownRoute = useRef(routeKey);
  useEffect(() => {
    if (shownRoute.current === routeKey) return;
    shownRoute.current = routeKey;
    chosen.current = null;
    if (visible) onClose();
  }, [routeKey, visible, onClose]);

  useEffect(() => {
    if (!visible) return;
    returnFocus.current = document.activeElement;
    panel.current?.querySelector<HTMLInputElement>('input')?.focus();
  }, [visible]);

  // Once hidden: open the chosen result, or give the focus back.
  useEffect(() => {
    if (presence.mounted) return;
    const target = chosen.current;
    chosen.current = null;
    if (target !== null) navigate(target);
    else if (returnFocus.current instanceof HTMLElement) returnFocus.current.focus();
    returnFocus.current = null;
  }, [presence.mounted, navigate]);

  if (!presence.mounted || typeof document === 'undefined') return null;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      if (visible) onClose();
      return;
    }
    if (event.key !== 'Tab' || !panel.current) return;
    // Tab stays inside the dialog.
    const focusable = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = focusable[0];
    const last = focusable[focusable.length - 1];
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  const hasRows = results.sections.some((section) => section.rows.length > 0);
  const message = hasRows
    ? undefined
    : results.loading
      ? translate('searchChats.loading')
      : translate('searchChats.empty');

  return createPortal(
    <div
      data-testid="chat-search-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget && visible) onClose();
      }}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 900,
        padding: 24,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        background: 'transparent',
        pointerEvents: presence.leaving ? 'none' : undefined,
        animation: presence.leaving
          ? keyframeAnimation(reduced, 'fade-out', EXIT_MS)
          : keyframeAnimation(reduced, 'fade-in', EXIT_MS),
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={translate('sidebar.search.placeholder')}
        data-testid="chat-search-dialog"
        onKeyDown={onKeyDown}
        style={{ width: '100%', maxWidth: 640, height: '100%', maxHeight: 440 }}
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
      </div>
    </div>,
    document.body,
  );
}
