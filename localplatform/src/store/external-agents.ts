/**
 * Agents that run outside the platform: `--external-agent "NAME=URL"` on the command line adds a
 * running user agent named NAME whose public URL is URL, so the app can chat with an A2A agent a
 * developer runs on this machine.
 */
import { externalAgentUrlSchema, type Seed } from './seed-schema';

export interface ExternalAgent {
  name: string;
  url: string;
}

/** Reads "NAME=URL" (split at the first "="); throws a message for the command line. */
export function parseExternalAgent(text: string): ExternalAgent {
  const equals = text.indexOf('=');
  const name = equals < 0 ? '' : text.slice(0, equals).trim();
  const url = equals < 0 ? '' : text.slice(equals + 1).trim();
  if (name === '' || url === '') {
    throw new Error(`--external-agent needs "NAME=URL", got "${text}"`);
  }
  const checked = externalAgentUrlSchema.safeParse(url);
  if (!checked.success) {
    throw new Error(
      `--external-agent "${name}": ${url} ${checked.error.issues[0]?.message ?? 'is not a URL'}`,
    );
  }
  return { name, url };
}

/** The seed with the external agents added as running user agents, first in the list. */
export function withExternalAgents(seed: Seed, agents: readonly ExternalAgent[]): Seed {
  if (agents.length === 0) return seed;
  return {
    ...seed,
    agents: [
      ...agents.map((agent, index) => ({
        id: `agent-external-${index + 1}`,
        name: agent.name,
        description: `Внешний агент: ${agent.url}`,
        status: 'AGENT_STATUS_RUNNING' as const,
        publicUrl: agent.url,
        createdDaysAgo: 0,
        mcpServers: [],
      })),
      ...seed.agents,
    ],
  };
}
