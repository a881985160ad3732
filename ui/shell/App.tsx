import { useState } from 'react';
import { createBrowserRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import type { AppServices } from './app-services';
import { AppServicesProvider } from './AppServicesProvider';
import { routeOfPagePath } from './navigation';
import { createRoutes } from './routes';

/** Replaces a page file path in the address ("/index.html") by the route it stands for ("/"). */
function showRouteInAddress(): void {
  const { pathname, search, hash } = window.location;
  const route = routeOfPagePath(pathname);
  if (route !== pathname)
    window.history.replaceState(window.history.state, '', route + search + hash);
}

/** The application: the route table on the page's own history, over the page's services. */
export function App({ services }: { services: AppServices }) {
  const [router] = useState(() => {
    showRouteInAddress();
    return createBrowserRouter(createRoutes());
  });
  return (
    <AppServicesProvider services={services}>
      <RouterProvider router={router} />
    </AppServicesProvider>
  );
}
