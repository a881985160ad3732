// The operations with their answer schemas: a chunk of its own that loads with the first request,
// so the schema library is not evaluated while the sign-in screens start.
export * as agents from './agents';
export { getHomePage } from './homePage';
export * as marketplace from './marketplace';
export { getMcpServer } from './mcp';
export { getSecrets } from './secrets';
export * as sessions from './sessions';
