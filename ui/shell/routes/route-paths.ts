/**
 * Every route of the table except "/" (whose page is "index.html"). The build writes a copy of the
 * page for each as path + ".html", so the host can load any route directly.
 */
export const ROUTE_PATHS = [
  '/chat',
  '/local-chat',
  '/login',
  '/oauth-return',
  '/settings',
  '/settings/decoration',
  '/settings/notifications',
  '/settings/integrations',
  '/settings/integrations/mcp',
] as const;
