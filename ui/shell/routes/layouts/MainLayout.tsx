import { Suspense } from 'react';
import { AuthGate } from '../../../auth';
import { SettingsLayout } from '../../../settings/SettingsLayout';
import { BrandScreen } from '../screens/BrandScreen';
import { LazySignedInFrame } from '../lazy-screens';
import { useSidebarLayout } from '../../sidebar/SidebarLayout';

/**
 * The main layout: the signed-in frame behind the sign-in gate; the brand screen shows until the
 * gate has decided and the frame's chunk has arrived.
 */
export function MainLayout() {
  return (
    <AuthGate fallback={<BrandScreen />}>
      <Suspense fallback={<BrandScreen />}>
        <LazySignedInFrame />
      </Suspense>
    </AuthGate>
  );
}

/** The settings frame with the sidebar's expand control while the sidebar is collapsed. */
export function ShellSettingsLayout() {
  const { sidebarExpanded, toggleSidebar } = useSidebarLayout();
  return <SettingsLayout sidebar={{ collapsed: !sidebarExpanded, toggleSidebar }} />;
}
