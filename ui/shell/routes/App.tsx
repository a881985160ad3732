import { useState } from 'react';
import { BrowserRouter, useRoutes } from 'react-router';
import type { AppServices } from '../root/app-services';
import { AppServicesProvider } from '../root/AppServicesProvider';
import { routeOfPagePath } from './navigation';
import { createRoutes } from './routes';

/** Replaces a page file path in the address ("/index.html") by the route it stands for ("/"). */
function showRouteInAddress(): void {
  const { pathname, search, hash } = window.location;
  const route = routeOfPagePath(pathname);
  if (route !== pathname)
    window.history.replaceState(window.history.state, '', route + search + hash);
}

/** The route table, matched against the page's address. */
function Routes() {
  const [routes] = useState(createRoutes);
  return useRoutes(routes);
}

/**
 * The application: the route table on the page's own history, over the page's services. The
 * routes are plain elements (screens load as lazy components), so the router needs no data layer
 * and the start-up script carries none.
 */
export function App({ services }: { services: AppServices }) {
  useState(showRouteInAddress);
  return (
    <AppServicesProvider services={services}>
      <BrowserRouter>
        <Routes />
      </BrowserRouter>
    </AppServicesProvider>
  );
}
