import { agentsClient, consoleClient, secretsClient } from './rest/clients';
import { createPlatformServices } from './services';

/** The program's platform operations, on the three clients created at start-up. */
export const platformServices = createPlatformServices({
  consoleClient,
  agentsClient,
  secretsClient,
});
