/**
 * Building an A2A client for a card. The SDK speaks both protocol generations: its 0.3
 * compatibility layer for the platform's 0.3 cards and its own 1.0 client for 1.0 cards.
 *
 * The SDK's own transport choice differs from the app's rule for 0.3 cards (it prefers any 1.0
 * interface and lists interfaces without the app's "later entry wins" endpoint table), so for a
 * 0.3 card the app picks transport and endpoint itself and hands the SDK a card with just that
 * interface. A 1.0 card is left to the SDK's choice.
 */
import type { AgentCard } from '@a2a-js/sdk';
import {
  ClientFactory,
  DefaultAgentCardResolver,
  JsonRpcTransportFactory,
  RestTransportFactory,
  type Client,
} from '@a2a-js/sdk/client';
import { isLegacyAgentCard, parseLegacyAgentCard } from '@a2a-js/sdk/compat/v0_3/client';
import type { AgentCardJson } from './card';
import type { FetchLike } from './authorizingFetch';
import { ensureSdkRuntime } from './sdkRuntime';

export type AgentClient = Client;

/** The transports the app offers, by their A2A names. */
export const OFFERED_TRANSPORTS = ['JSONRPC', 'HTTP+JSON'] as const;
export type OfferedTransport = (typeof OFFERED_TRANSPORTS)[number];

function offered(name: string): OfferedTransport | undefined {
  const upper = name.toUpperCase();
  return OFFERED_TRANSPORTS.find((transport) => transport === upper);
}

export interface TransportChoice {
  transport: OfferedTransport;
  url: string;
}

/**
 * The transport for a 0.3 card: endpoints by name (case-insensitive; the preferred transport at
 * the card's `url`, then each additional interface, a later entry replacing an earlier one), tried
 * in the order preferred transport, then the additional interfaces' transports; the first one the
 * app offers that has an endpoint wins.
 */
export function chooseTransport(card: AgentCardJson): TransportChoice {
  const preferred =
    typeof card.preferredTransport === 'string' && card.preferredTransport.trim() !== ''
      ? card.preferredTransport
      : 'JSONRPC';
  const interfaces = (Array.isArray(card.additionalInterfaces) ? card.additionalInterfaces : [])
    .filter((entry): entry is Record<string, unknown> => typeof entry === 'object' && !!entry)
    .filter((entry) => typeof entry.transport === 'string');
  const endpoints = new Map<string, string>();
  if (typeof card.url === 'string' && card.url !== '')
    endpoints.set(preferred.toUpperCase(), card.url);
  for (const entry of interfaces) {
    if (typeof entry.url === 'string' && entry.url !== '') {
      endpoints.set((entry.transport as string).toUpperCase(), entry.url);
    }
  }
  const candidates = [preferred, ...interfaces.map((entry) => entry.transport as string)];
  for (const candidate of candidates) {
    const transport = offered(candidate);
    const url = endpoints.get(candidate.toUpperCase());
    if (transport && url) return { transport, url };
  }
  const advertised = [...new Set(candidates)].join(', ');
  throw new Error(
    `No compatible transport found: the agent offers ${advertised || 'none'}, the app speaks ${OFFERED_TRANSPORTS.join(', ')}`,
  );
}

/**
 * Fields the SDK's 0.3 card reader requires but that a minimal card may leave out; their absence
 * must not stop a chat (the app reads none of them).
 */
function withRequiredDefaults(card: AgentCardJson): AgentCardJson {
  const skills = Array.isArray(card.skills) ? card.skills : [];
  return {
    name: '',
    description: '',
    version: '',
    defaultInputModes: ['text/plain'],
    defaultOutputModes: ['text/plain'],
    ...card,
    capabilities:
      typeof card.capabilities === 'object' && card.capabilities !== null ? card.capabilities : {},
    skills: skills.map((skill: unknown) =>
      typeof skill === 'object' && skill !== null ? { tags: [], ...skill } : skill,
    ),
  };
}

/** A legacy card reduced to the one interface the app chose, in the SDK's 1.0 card form. */
function legacyCardFor(card: AgentCardJson, choice: TransportChoice): AgentCard {
  const parsed = parseLegacyAgentCard(withRequiredDefaults(card));
  const protocolVersion =
    typeof card.protocolVersion === 'string' && card.protocolVersion !== ''
      ? card.protocolVersion
      : '0.3';
  return {
    ...parsed,
    supportedInterfaces: [
      { url: choice.url, protocolBinding: choice.transport, tenant: '', protocolVersion },
    ],
  };
}

/**
 * An A2A client for `card` whose requests (card query included) all go through `fetchImpl`. Fails
 * with an error naming the transports when the card offers none the app speaks.
 */
export async function createAgentClient(
  card: AgentCardJson,
  fetchImpl: FetchLike,
): Promise<AgentClient> {
  ensureSdkRuntime();
  const legacyCompat = { enabled: true };
  const factory = new ClientFactory({
    transports: [
      new JsonRpcTransportFactory({ fetchImpl, legacyCompat }),
      new RestTransportFactory({ fetchImpl, legacyCompat }),
    ],
    cardResolver: new DefaultAgentCardResolver({ fetchImpl, legacyCompat }),
  });
  if (isLegacyAgentCard(card)) {
    return factory.createFromAgentCard(legacyCardFor(card, chooseTransport(card)));
  }
  // The SDK picks among a 1.0 card's interfaces (names compared without case, as `offered` does);
  // a card with none the app speaks is refused here, in the app's words, before it is asked.
  const bindings = (Array.isArray(card.supportedInterfaces) ? card.supportedInterfaces : [])
    .map((entry) => (entry as { protocolBinding?: unknown }).protocolBinding)
    .filter((name): name is string => typeof name === 'string');
  if (!bindings.some((binding) => offered(binding))) {
    throw new Error(
      `No compatible transport found: the agent offers ${[...new Set(bindings)].join(', ') || 'none'}, the app speaks ${OFFERED_TRANSPORTS.join(', ')}`,
    );
  }
  return factory.createFromAgentCard(card as unknown as AgentCard);
}
