import { Suspense } from 'react';
import { AuthGate } from '../../../auth';
import { SettingsLayout } from '../../../settings/SettingsLayout';
import { BrandScreen } from '../screens/BrandScreen';
import { LazyCatalogScreen, LazySignedInFrame } from '../lazy-screens';
import { useSidebarLayout } from '../../sidebar/SidebarLayout';

/**
 * The main layout: the signed-in frame behind the sign-in gate; the brand screen shows until the
 * gate has decided and the frame's chunk has arrived. `prefetchScreens` goes to the frame, which
 * runs it once shown.
 */
export function MainLayout({ prefetchScreens }: { prefetchScreens: () => void }) {
  return (
    <AuthGate fallback={<BrandScreen />}>
      <Suspense fallback={<BrandScreen />}>
        <LazySignedInFrame prefetchScreens={prefetchScreens} />
      </Suspense>
    </AuthGate>
  );
}

/** The settings frame with the sidebar's expand control while the sidebar is collapsed. */
export function ShellSettingsLayout() {
  const { sidebarExpanded, toggleSidebar } = useSidebarLayout();
  return <SettingsLayout sidebar={{ collapsed: !sidebarExpanded, toggleSidebar }} />;
}

/** The catalog with the sidebar's expand control in its title cell while the sidebar is collapsed. */
export function ShellCatalogScreen() {
  const { sidebarExpanded, toggleSidebar } = useSidebarLayout();
  return <LazyCatalogScreen onExpandSidebar={sidebarExpanded ? undefined : toggleSidebar} />;
}
