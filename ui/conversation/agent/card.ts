/**
 * Fetching an agent card. The platform's agents publish a 0.3 card at "/.well-known/agent.json";
 * an agent that speaks only A2A 1.0 publishes its card at "/.well-known/agent-card.json", which is
 * tried when the 0.3 path answers 404. Cards in the protocol-buffer JSON mapping with the proto
 * field names (snake case) are brought to the standard JSON form here; the SDK reads the rest.
 */
import {
  buildAgentCardUrl,
  DEFAULT_AGENT_CARD_PATH,
  V1_AGENT_CARD_PATH,
  type PageLocation,
} from './endpoint';
import type { FetchLike } from './authorizingFetch';

export type AgentCardJson = Record<string, unknown>;

export interface CardLocation {
  publicUrl: string;
  agentCardPath?: string;
  resolveBaseUrl?: string;
  page?: PageLocation;
}

/** Proto field names of the card (and its nested objects) with their standard JSON names. */
const PROTO_FIELD_NAMES: Record<string, string> = {
  protocol_version: 'protocolVersion',
  preferred_transport: 'preferredTransport',
  additional_interfaces: 'additionalInterfaces',
  supports_authenticated_extended_card: 'supportsAuthenticatedExtendedCard',
  default_input_modes: 'defaultInputModes',
  default_output_modes: 'defaultOutputModes',
  documentation_url: 'documentationUrl',
  icon_url: 'iconUrl',
  security_schemes: 'securitySchemes',
  push_notifications: 'pushNotifications',
  state_transition_history: 'stateTransitionHistory',
  extended_agent_card: 'extendedAgentCard',
  input_modes: 'inputModes',
  output_modes: 'outputModes',
  supported_interfaces: 'supportedInterfaces',
  protocol_binding: 'protocolBinding',
};

function renameProtoFields(value: unknown, depth = 0): unknown {
  if (depth > 4 || typeof value !== 'object' || value === null) return value;
  if (Array.isArray(value)) return value.map((entry) => renameProtoFields(entry, depth + 1));
  return Object.fromEntries(
    Object.entries(value as Record<string, unknown>).map(([key, entry]) => [
      PROTO_FIELD_NAMES[key] ?? key,
      renameProtoFields(entry, depth + 1),
    ]),
  );
}

/** A card in the standard JSON form, whether it came that way or in proto field names. */
export function normalizeCardJson(raw: unknown): AgentCardJson {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) {
    throw new Error('The agent card is not a JSON object');
  }
  const hasProtoNames = Object.keys(raw).some((key) => key in PROTO_FIELD_NAMES);
  return (hasProtoNames ? renameProtoFields(raw) : raw) as AgentCardJson;
}

class CardNotFound extends Error {}

async function fetchCardAt(url: string, fetchImpl: FetchLike): Promise<AgentCardJson> {
  let response: Response;
  try {
    response = await fetchImpl(url, { method: 'GET' });
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    throw new Error(`The agent card at ${url} could not be fetched: ${reason}`);
  }
  if (!response.ok) {
    const text = `The agent card request to ${url} failed with status ${response.status}`;
    throw response.status === 404 ? new CardNotFound(text) : new Error(text);
  }
  const body = await response.text();
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    throw new Error(`The agent card at ${url} is not JSON (it starts with "${body.slice(0, 40)}")`);
  }
  return normalizeCardJson(parsed);
}

/**
 * Fetches the card of the agent at `publicUrl` through `fetchImpl` (the authorizing fetch): a
 * plain GET, no headers of its own. A failure names the card URL and the status.
 */
export async function fetchAgentCard(
  location: CardLocation,
  fetchImpl: FetchLike,
): Promise<AgentCardJson> {
  const cardPath = location.agentCardPath ?? DEFAULT_AGENT_CARD_PATH;
  const cardUrl = (path: string) =>
    buildAgentCardUrl(location.publicUrl, path, location.resolveBaseUrl, location.page?.origin);
  try {
    return await fetchCardAt(cardUrl(cardPath), fetchImpl);
  } catch (error) {
    if (!(error instanceof CardNotFound) || cardPath !== DEFAULT_AGENT_CARD_PATH) {
      throw error instanceof CardNotFound ? new Error(error.message) : error;
    }
    // No 0.3 card: an A2A 1.0 agent keeps its card at the 1.0 path.
    try {
      return await fetchCardAt(cardUrl(V1_AGENT_CARD_PATH), fetchImpl);
    } catch (fallbackError) {
      if (fallbackError instanceof CardNotFound) throw new Error(error.message);
      throw fallbackError;
    }
  }
}
