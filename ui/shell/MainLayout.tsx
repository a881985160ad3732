import { useCallback, useState } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { AuthGate, useDeepLinkSignIn } from '../auth';
import { useOpenChatFromNotifications } from '../settings';
import { SettingsLayout } from '../settings/SettingsLayout';
import { BrandScreen } from './BrandScreen';
import { useShellWindow } from './chrome/shell-window';
import { TopBlurBand, TopDragStrip } from './chrome/WindowChrome';
import './layout.css';
import { routeKey, useAppNavigation } from './navigation';
import { ChatSearchDialog } from './search/ChatSearchDialog';
import { newChatPath, useShortcuts } from './shortcuts';
import { AppSidebar } from './sidebar/AppSidebar';
import { useSidebarLayout } from './sidebar/SidebarLayout';

/**
 * The signed-in frame: a full-height row holding the window chrome, the sidebar slot, the content
 * area and the chat search. The content area has 8 px padding except on the left and holds the
 * route in a column that may shrink to nothing.
 */
function SignedInFrame() {
  // Completes sign-in returns that arrive through the URL scheme (inside the desktop host only).
  useDeepLinkSignIn();
  // An activated desktop notification opens its chat here.
  useOpenChatFromNotifications(useNavigate());
  const { pathname, search } = useLocation();
  const key = routeKey(pathname, search);
  const navigation = useAppNavigation();
  const win = useShellWindow();
  const { sidebarExpanded, setSidebarExpanded, toggleSidebar } = useSidebarLayout();
  const [searchVisible, setSearchVisible] = useState(false);
  const [searchText, setSearchText] = useState('');
  const closeSearch = useCallback(() => setSearchVisible(false), []);
  const push = navigation.push;

  useShortcuts({
    search: () => setSearchVisible(true),
    toggleSidebar,
    newChat: () => {
      const draft = newChatPath(pathname, search);
      if (draft !== undefined) push(draft);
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
        />
      </div>
      <main className="shell-content">
        <div className="shell-content-body">
          <div className="shell-route">
            <Outlet />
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

/** The main layout: the signed-in frame behind the sign-in gate, which shows the brand screen. */
export function MainLayout() {
  return (
    <AuthGate fallback={<BrandScreen />}>
      <SignedInFrame />
    </AuthGate>
  );
}

/** The settings frame with the sidebar's expand control while the sidebar is collapsed. */
export function ShellSettingsLayout() {
  const { sidebarExpanded, toggleSidebar } = useSidebarLayout();
  return <SettingsLayout sidebar={{ collapsed: !sidebarExpanded, toggleSidebar }} />;
}
