import type { RouteObject } from 'react-router';
import { RouteError } from './screens/RouteError';

/**
 * The routes with an error boundary on every screen (each route with a path): a screen that fails
 * to draw shows `RouteError` where it stood, inside its layouts, so the sidebar and the rest of the
 * app stay usable. Layout routes keep none of their own, so a failing screen never takes its
 * layout down with it.
 */
export function withScreenBoundaries(routes: RouteObject[]): RouteObject[] {
  return routes.map((route) => {
    const children = route.children ? withScreenBoundaries(route.children) : undefined;
    const boundary =
      route.path !== undefined && route.errorElement === undefined
        ? { errorElement: <RouteError /> }
        : {};
    return { ...route, ...boundary, ...(children ? { children } : {}) } as RouteObject;
  });
}
