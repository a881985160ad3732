import { Outlet, useNavigate } from 'react-router';
import { AuthGate, useDeepLinkSignIn } from '../auth';
import { useOpenChatFromNotifications } from '../settings';
import { BrandScreen } from './BrandScreen';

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
  return (
    <div
      data-testid="main-layout"
      style={{ display: 'flex', flexDirection: 'row', height: '100%' }}
    >
      <main style={{ display: 'flex', flex: 1, minWidth: 0, padding: '8px 8px 8px 0' }}>
        <div
          style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0, minHeight: 0 }}
        >
          <Outlet />
        </div>
      </main>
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
