/**
 * Agent cards. Each demo agent has one card in the SDK's own (A2A 1.0) form, from which the SDK
 * renders "/.well-known/agent-card.json" in 1.0 or 0.3 form depending on the `A2A-Version` header,
 * and one plain 0.3 rendering that "/.well-known/agent.json" serves, the path and form the client
 * reads (`url`, `preferredTransport`, `additionalInterfaces`, `capabilities.streaming`,
 * `supportsAuthenticatedExtendedCard`).
 *
 * Every endpoint of an agent lives at its base URL: JSON-RPC is POSTed to the base itself and the
 * HTTP+JSON routes hang below it ("/v1/message:stream" for 0.3, "/message:stream" for 1.0). That
 * way a client that replaces an internal endpoint by the agent's public URL reaches both transports.
 */
import type { AgentCard, AgentInterface, AgentSkill } from '@a2a-js/sdk';
import { INTERNAL_AGENT_BASE_URL, type DemoAgent, type TransportName } from './catalog';

export const LEGACY_PROTOCOL_VERSION = '0.3.0';
const AGENT_VERSION = '1.0.0';
const INPUT_MODES = [
  'text/plain',
  'application/octet-stream',
  'image/png',
  'image/jpeg',
  'application/pdf',
];
const OUTPUT_MODES = ['text/plain', 'text/markdown', 'application/json'];

/** The public URL of a demo agent (the agent record's `publicUrl`). */
export function agentPublicUrl(publicBaseUrl: string, slug: string): string {
  return `${publicBaseUrl.replace(/\/+$/, '')}/agents/${slug}`;
}

/** The URL the card advertises for every transport of the agent. */
export function agentEndpointUrl(agent: DemoAgent, publicBaseUrl: string): string {
  return agent.internalHost ? INTERNAL_AGENT_BASE_URL : agentPublicUrl(publicBaseUrl, agent.slug);
}

function transportsOf(agent: DemoAgent): TransportName[] {
  return agent.preferredTransport === 'JSONRPC'
    ? ['JSONRPC', 'HTTP+JSON']
    : ['HTTP+JSON', 'JSONRPC'];
}

function skill(id: string, name: string, description: string, examples: string[]): AgentSkill {
  return {
    id,
    name,
    description,
    tags: ['demo'],
    examples,
    inputModes: [],
    outputModes: [],
    securityRequirements: [],
  };
}

const BASIC_SKILL = (agent: DemoAgent) =>
  skill(agent.slug, agent.name, agent.description, ['Привет! Что ты умеешь?']);

/** The skill only the authenticated extended card of `extended-card` lists. */
export const EXTENDED_SKILL = skill(
  'extended-report',
  'Расширенный отчёт',
  'Подробный отчёт по проекту; доступен только после входа.',
  ['Сделай расширенный отчёт'],
);

/** The card in the SDK's form: interfaces for 0.3 (listed first) and 1.0, preferred transport first. */
export function buildAgentCard(agent: DemoAgent, publicBaseUrl: string): AgentCard {
  const url = agentEndpointUrl(agent, publicBaseUrl);
  const versions = agent.onlyV1 ? ['1.0'] : ['0.3', '1.0'];
  const supportedInterfaces: AgentInterface[] = versions.flatMap((protocolVersion) =>
    transportsOf(agent).map((protocolBinding) => ({
      url,
      protocolBinding,
      tenant: '',
      protocolVersion,
    })),
  );
  return {
    name: agent.name,
    description: agent.description,
    supportedInterfaces,
    provider: { organization: 'Miravel (local platform)', url: publicBaseUrl.replace(/\/+$/, '') },
    version: AGENT_VERSION,
    capabilities: {
      streaming: agent.streaming,
      pushNotifications: false,
      extensions: [],
      extendedAgentCard: agent.extendedCard,
    },
    securitySchemes: {
      bearer: {
        scheme: {
          $case: 'httpAuthSecurityScheme',
          value: {
            description: 'Miravel ID access token',
            scheme: 'bearer',
            bearerFormat: '',
          },
        },
      },
    },
    securityRequirements: [{ schemes: { bearer: { list: [] } } }],
    defaultInputModes: INPUT_MODES,
    defaultOutputModes: OUTPUT_MODES,
    skills: [BASIC_SKILL(agent)],
    signatures: [],
  };
}

/** The authenticated extended card: the public card with one more skill and a longer description. */
export function buildExtendedAgentCard(agent: DemoAgent, publicBaseUrl: string): AgentCard {
  const card = buildAgentCard(agent, publicBaseUrl);
  return {
    ...card,
    description: `${card.description} Расширенная карточка: доступен навык «${EXTENDED_SKILL.name}».`,
    skills: [...card.skills, EXTENDED_SKILL],
  };
}

/** JSON of a card in the plain 0.3 form, as "/.well-known/agent.json" serves it. */
export function toLegacyCardJson(card: AgentCard): Record<string, unknown> {
  const legacyInterfaces = card.supportedInterfaces.filter((i) => i.protocolVersion === '0.3');
  const primary = legacyInterfaces[0];
  if (!primary) throw new Error(`Agent card "${card.name}" has no 0.3 interface`);
  return {
    protocolVersion: LEGACY_PROTOCOL_VERSION,
    name: card.name,
    description: card.description,
    url: primary.url,
    preferredTransport: primary.protocolBinding,
    additionalInterfaces: legacyInterfaces.map((i) => ({
      url: i.url,
      transport: i.protocolBinding,
    })),
    provider: card.provider,
    version: card.version,
    capabilities: {
      streaming: card.capabilities?.streaming ?? false,
      pushNotifications: card.capabilities?.pushNotifications ?? false,
    },
    supportsAuthenticatedExtendedCard: card.capabilities?.extendedAgentCard ?? false,
    securitySchemes: {
      bearer: { type: 'http', scheme: 'bearer', description: 'Miravel ID access token' },
    },
    security: [{ bearer: [] }],
    defaultInputModes: card.defaultInputModes,
    defaultOutputModes: card.defaultOutputModes,
    skills: card.skills.map((s) => ({
      id: s.id,
      name: s.name,
      description: s.description,
      tags: s.tags,
      examples: s.examples,
    })),
  };
}
