/**
 * The signed-in frame with the sidebar and the chat search: a chunk of its own, loaded only once
 * the sign-in gate admits the user, so the sign-in screens start without it.
 */
import { Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { useDeepLinkSignIn } from '../../../auth';
import { FullAreaSpinner } from '../../../kit';
import { usePlatformDeps } from '../../../platform/queries/sources';
import { useOpenChatFromNotifications } from '../../../settings';
import { useShellWindow } from '../../chrome/shell-window';
import { TopBlurBand, TopDragStrip } from '../../chrome/WindowChrome';
import './layout.css';
import {
  chatPath,
  routeAfterDeletion,
  routeKey,
  useAppNavigation,
  type Deleted,
} from '../navigation';
import { ChatSearchDialog } from '../../search/ChatSearchDialog';
import { firstRunningAgentId } from '../../chrome/first-running-agent';
import { newChatPath, useShortcuts } from '../../chrome/shortcuts';
import { AppSidebar } from '../../sidebar/AppSidebar';
import { useSidebarLayout } from '../../sidebar/SidebarLayout';

/**
 * The signed-in frame: a full-height row holding the window chrome, the sidebar slot, the content
 * area and the chat search. The content area has 8 px padding except on the left and holds the
 * route in a column that may shrink to nothing. `prefetchScreens` loads the other signed-in
 * screens; the route table hands it down, so this chunk never imports the table of chunks that
 * loads it.
 */
export function SignedInFrame({ prefetchScreens }: { prefetchScreens: () => void }) {
  // Completes sign-in returns that arrive through the URL scheme (inside the desktop host only).
  useDeepLinkSignIn();
  // An activated desktop notification opens its chat here.
  useOpenChatFromNotifications(useNavigate());
  const { pathname, search } = useLocation();
  const key = routeKey(pathname, search);
  const navigation = useAppNavigation();
  const win = useShellWindow();
  const platformDeps = usePlatformDeps();
  const { sidebarExpanded, setSidebarExpanded, toggleSidebar } = useSidebarLayout();
  const [searchVisible, setSearchVisible] = useState(false);
  const [searchText, setSearchText] = useState('');
  const closeSearch = useCallback(() => setSearchVisible(false), []);
  const push = navigation.push;
  // A deletion ends after the confirmation and the platform's answer: the page it leaves is the
  // one shown then, not the one shown when it began.
  const shown = useRef({ pathname, search });
  shown.current = { pathname, search };
  const replace = navigation.replace;
  const leaveDeleted = useCallback(
    (deleted: Deleted) => {
      const next = routeAfterDeletion(shown.current.pathname, shown.current.search, deleted);
      if (next !== undefined) replace(next);
    },
    [replace],
  );
  // The other signed-in screens load while the page is idle, so their first visit does not wait.
  // Not before: a user at the login screen has no use for them yet, and they cost memory.
  useEffect(() => prefetchScreens(), [prefetchScreens]);

  useShortcuts({
    search: () => setSearchVisible(true),
    toggleSidebar,
    newChat: () => {
      const draft = newChatPath(pathname, search);
      if (draft !== undefined) {
        push(draft);
        return;
      }
      // No agent on screen: a new chat with the first agent of "My agents" that is ready, or the
      // catalog, where the user picks one, when none is (or the list cannot be read).
      void firstRunningAgentId(platformDeps).then(
        (agentId) => push(agentId ? chatPath(agentId, '') : '/'),
        () => push('/'),
      );
    },
  });

  return (
    <div data-testid="main-layout" className="shell-main">
      <TopBlurBand />
      <TopDragStrip />
      <div className="shell-sidebar-slot" data-testid="sidebar-slot">
        <AppSidebar
          expanded={sidebarExpanded}
          selectedId={key}
          settingsSelected={pathname.startsWith('/settings')}
          navigate={push}
          onOpenSearch={() => setSearchVisible(true)}
          onCollapse={() => setSidebarExpanded(false)}
          onDeleted={leaveDeleted}
        />
      </div>
      <main className="shell-content">
        <div className="shell-content-body">
          <div className="shell-route">
            {/* The screens load with their own chunks; the frame stays while one arrives. */}
            <Suspense fallback={<FullAreaSpinner size="large" />}>
              <Outlet />
            </Suspense>
          </div>
        </div>
      </main>
      <ChatSearchDialog
        routeKey={key}
        visible={searchVisible}
        onClose={closeSearch}
        search={searchText}
        onSearchChange={setSearchText}
        inDesktopHost={win.inDesktopHost}
        navigate={push}
      />
    </div>
  );
}
