import { AuthenticationType } from './enums';
import type { PredefinedAgent } from './marketplace';

/** A variable bound to a secret; the version is left out when it is not known. */
export interface SecretBinding {
  id: string;
  version?: string;
}

/** Variables as a new agent or MCP server receives them. */
export interface EnvironmentValues {
  rawEnvs: Record<string, string>;
  secretEnvs: Record<string, SecretBinding>;
}

export interface Scaling {
  minScale: number;
  maxScale: number;
  scalingRules: { rps: { value: number } };
  isScaleUpAllSystem: boolean;
  isKeepAlive: boolean;
  keepAliveDuration: { hours: number; minutes: number; seconds: number };
}

export interface IntegrationOptions {
  authOptions: { isEnabled: boolean; serviceAccountId: string; type: AuthenticationType };
  logging: { isEnabledLogging: boolean; logGroupId: string };
}

export interface McpServerCatalogRequest {
  projectId: string;
  name: string;
  description: string;
  imageSource: { marketplaceMcpServerId: string };
  instanceTypeId: string;
  exposedPorts: unknown[];
  scaling: Scaling;
  environmentOptions: EnvironmentValues;
  allowedTools: string[];
}

/** The body of `createAgent`. The agent spells its ports `exportedPorts`, MCP servers `exposedPorts`. */
export interface AgentCreationBody {
  name: string;
  description: string;
  options: { prompt: { systemPrompt: string }; env: EnvironmentValues; scaling: Scaling };
  instanceTypeId: string;
  exportedPorts: unknown[];
  integrationOptions: IntegrationOptions;
  imageSource: { marketplaceAgentId: string };
  mcpServers: unknown[];
  mcpServerCatalogRequests: McpServerCatalogRequest[];
}

export function defaultScaling(): Scaling {
  return {
    minScale: 1,
    maxScale: 1,
    scalingRules: { rps: { value: 200 } },
    isScaleUpAllSystem: true,
    isKeepAlive: true,
    keepAliveDuration: { hours: 0, minutes: 5, seconds: 0 },
  };
}

export function defaultIntegrationOptions(): IntegrationOptions {
  return {
    authOptions: { isEnabled: false, serviceAccountId: '', type: AuthenticationType.TokenBased },
    logging: { isEnabledLogging: false, logGroupId: '' },
  };
}

export interface AgentCreationInput {
  predefinedAgent: PredefinedAgent;
  /** The current project; the creation mutation fills it in when it is left empty. */
  projectId?: string;
  /** The variables of the agent and of all its MCP servers together. */
  env: EnvironmentValues;
  /** Each MCP server's own variables, by the server's catalog id. */
  mcpServerEnvs: Record<string, EnvironmentValues>;
}

/** Builds the body that launches a catalog agent into the project with the chosen variables. */
export function buildAgentCreationBody(input: AgentCreationInput): AgentCreationBody {
  const { predefinedAgent: agent } = input;
  return {
    name: agent.name ?? '',
    description: agent.previewDescription ?? '',
    options: {
      prompt: { systemPrompt: agent.recommendedSystemPrompt ?? '' },
      env: input.env,
      scaling: defaultScaling(),
    },
    instanceTypeId: '',
    exportedPorts: agent.exposedPorts ?? [],
    integrationOptions: defaultIntegrationOptions(),
    imageSource: { marketplaceAgentId: agent.id },
    mcpServers: [],
    mcpServerCatalogRequests: agent.mcpServers.map((server) => ({
      projectId: input.projectId ?? '',
      name: server.name ?? '',
      description: server.previewDescription ?? '',
      imageSource: { marketplaceMcpServerId: server.id },
      instanceTypeId: '',
      exposedPorts: server.exposedPorts ?? [],
      scaling: defaultScaling(),
      environmentOptions: input.mcpServerEnvs[server.id] ?? { rawEnvs: {}, secretEnvs: {} },
      allowedTools: server.tools.map((tool) => tool.name ?? ''),
    })),
  };
}
