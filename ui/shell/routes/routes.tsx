/**
 * The route table. Every route also exists as a static page of the build (its path + ".html"), so
 * the host can load any route directly; moving between routes inside the page does not reload it.
 */
import { lazy } from 'react';
import { Outlet, type RouteObject } from 'react-router';
import { LoginPage } from '../../auth';
import {
  LazyChatScreen,
  LazyDecorationScreen,
  LazyNotificationSettingsScreen,
  LazyOAuthReturnPage,
  LazySettingsScreen,
  prefetchSignedInScreens,
} from './lazy-screens';
import { MainLayout, ShellCatalogScreen, ShellSettingsLayout } from './layouts/MainLayout';
import { NotFound } from './screens/NotFound';
import { RootLayout } from './layouts/RootLayout';
import { withScreenBoundaries } from './screen-boundaries';
import { ScreenPlaceholder } from './screens/ScreenPlaceholder';

/** Layouts that hand their content through unchanged. */
function PassThrough() {
  return <Outlet />;
}

/** The kit gallery, for looking at every component; absent from production builds. */
function developmentRoutes(): RouteObject[] {
  if (!import.meta.env.DEV) return [];
  const Gallery = lazy(async () => ({
    default: (await import('../../kit/gallery/Gallery')).Gallery,
  }));
  return [
    {
      path: '/gallery',
      // The body does not scroll, so the long gallery gets its own scrolling box.
      element: (
        <div style={{ height: '100%', overflow: 'auto' }}>
          <Gallery />
        </div>
      ),
    },
  ];
}

export interface RouteOptions {
  /**
   * Loads the signed-in screens once the signed-in frame shows (default: their chunks, one per idle
   * turn); tests pass a stand-in, since a load would outlive the test.
   */
  prefetchScreens?: () => void;
}

export function createRoutes({
  prefetchScreens = prefetchSignedInScreens,
}: RouteOptions = {}): RouteObject[] {
  return withScreenBoundaries([
    {
      element: <RootLayout />,
      children: [
        {
          // The sign-in group: no sidebar and no sign-in gate.
          element: <PassThrough />,
          children: [
            { path: '/login', element: <LoginPage /> },
            { path: '/oauth-return', element: <LazyOAuthReturnPage /> },
          ],
        },
        {
          element: <MainLayout prefetchScreens={prefetchScreens} />,
          children: [
            { path: '/', element: <ShellCatalogScreen /> },
            {
              // The agent page frame wraps the chat screen.
              element: <PassThrough />,
              children: [
                // Its own chunk: markdown, highlighting and the agent client load with a chat.
                { path: '/chat', element: <LazyChatScreen /> },
              ],
            },
            {
              // LocalAgentChatShell: passes its content through.
              element: <PassThrough />,
              children: [{ path: '/local-chat', element: <ScreenPlaceholder name="local-chat" /> }],
            },
            {
              element: <ShellSettingsLayout />,
              children: [
                { path: '/settings', element: <LazySettingsScreen /> },
                { path: '/settings/decoration', element: <LazyDecorationScreen /> },
                { path: '/settings/notifications', element: <LazyNotificationSettingsScreen /> },
              ],
            },
            // Integrations have no screen: the not-found content stands beside the sidebar.
            { path: '/settings/integrations', element: <NotFound /> },
            { path: '/settings/integrations/mcp', element: <NotFound /> },
          ],
        },
        { path: '/404', element: <NotFound /> },
        ...developmentRoutes(),
        { path: '*', element: <NotFound /> },
      ],
    },
  ]);
}
