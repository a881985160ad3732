/**
 * The connection form: its values as built from a catalog entry, the rules they must meet, and the
 * creation body built from them. Plain functions, so that every rule can be tested as a table.
 */
import { z } from 'zod';
import { translate } from '../../i18n';
import {
  buildAgentCreationBody,
  type AgentCreationBody,
  type EnvironmentValues,
  type SecretBinding,
} from '../../platform/records/agentCreation';
import type { EnvironmentSpec, PredefinedAgent } from '../../platform/records/marketplace';

export interface PlainVariable {
  name: string;
  value: string;
  isRequired: boolean;
  description: string;
}

export interface SecretVariable {
  name: string;
  /** The id of the chosen secret. */
  value: string;
  /** The secret version bound with it; none when unknown. */
  version?: { id?: string; state?: string };
  isRequired: boolean;
  description: string;
}

export interface VariableGroup {
  rawEnvs: PlainVariable[];
  secretEnvs: SecretVariable[];
}

export interface McpServerValues {
  id: string;
  name: string;
  environmentOptions: VariableGroup;
}

export interface ConnectionValues {
  env: VariableGroup;
  mcpServers: McpServerValues[];
}

/** The variables of an environment spec, in the order of its maps. */
export function variablesOf(spec: EnvironmentSpec): VariableGroup {
  return {
    rawEnvs: Object.entries(spec.rawEnvs).map(([name, variable]) => ({
      name,
      value: variable.defaultValue ?? '',
      isRequired: variable.isRequired === true,
      description: variable.description ?? '',
    })),
    secretEnvs: Object.entries(spec.secretEnvs).map(([name, variable]) => ({
      name,
      value: variable.defaultValue ?? '',
      version: { id: variable.defaultValue, state: 'ENABLED' },
      isRequired: variable.isRequired === true,
      description: variable.description ?? '',
    })),
  };
}

/** The form's starting values for a predefined agent. */
export function initialValues(agent: PredefinedAgent): ConnectionValues {
  return {
    env: variablesOf(agent.environmentOptions),
    mcpServers: agent.mcpServers.map((server) => ({
      id: server.id,
      name: server.name ?? '',
      environmentOptions: variablesOf(server.environmentOptions),
    })),
  };
}

export const hasVariables = (group: VariableGroup) =>
  group.rawEnvs.length > 0 || group.secretEnvs.length > 0;

const NAME_PATTERN = /^[A-Za-z_][A-Za-z0-9_]{0,252}$/;
const MIN_NAME_LENGTH = 3;

/** The one message of a variable name, the first rule that fails deciding; none when valid. */
export function nameError(name: string, otherNames: readonly string[]): string | undefined {
  if (name === '') return translate('validations.required');
  if (!NAME_PATTERN.test(name)) return translate('validations.environment.invalid');
  if (name.length < MIN_NAME_LENGTH) {
    return translate('validations.noLessThatsymbols', { value: MIN_NAME_LENGTH });
  }
  if (otherNames.includes(name)) return translate('validations.environment.uniqueness');
  return undefined;
}

/** The message of a variable value: a required one must not be empty. */
export function valueError(variable: { value: string; isRequired: boolean }): string | undefined {
  return variable.isRequired && variable.value === ''
    ? translate('validations.environment.requiredIfKey')
    : undefined;
}

/** Checks one group by itself (plain variables first); paths are relative to the group. */
function checkGroup(group: VariableGroup, context: z.RefinementCtx, at: (string | number)[]) {
  const all = [
    ...group.rawEnvs.map((variable, index) => ({ variable, path: ['rawEnvs', index] })),
    ...group.secretEnvs.map((variable, index) => ({ variable, path: ['secretEnvs', index] })),
  ];
  all.forEach(({ variable, path }, position) => {
    const others = all.filter((_, index) => index !== position).map((entry) => entry.variable.name);
    const forName = nameError(variable.name, others);
    if (forName)
      context.addIssue({ code: 'custom', message: forName, path: [...at, ...path, 'name'] });
    const forValue = valueError(variable);
    if (forValue) {
      context.addIssue({ code: 'custom', message: forValue, path: [...at, ...path, 'value'] });
    }
  });
}

/**
 * The rules of the whole form, with the messages of the current language (built when the form is
 * checked, so a change of language is honoured).
 */
export function connectionSchema() {
  return z.custom<ConnectionValues>().superRefine((values, context) => {
    checkGroup(values.env, context, ['env']);
    values.mcpServers.forEach((server, index) =>
      checkGroup(server.environmentOptions, context, ['mcpServers', index, 'environmentOptions']),
    );
  });
}

/** A group as the platform receives it; a variable with an empty name or value is left out. */
export function environmentValues(group: VariableGroup): EnvironmentValues {
  const rawEnvs: Record<string, string> = {};
  for (const { name, value } of group.rawEnvs) {
    if (name !== '' && value !== '') rawEnvs[name] = value;
  }
  const secretEnvs: Record<string, SecretBinding> = {};
  for (const { name, value, version } of group.secretEnvs) {
    if (name === '' || value === '') continue;
    secretEnvs[name] = version?.id ? { id: value, version: version.id } : { id: value };
  }
  return { rawEnvs, secretEnvs };
}

/**
 * The agent's own variables merged with those of every MCP server, in the servers' order: a later
 * variable replaces an earlier one of the same name and kind.
 */
export function mergedVariables(values: ConnectionValues): VariableGroup {
  const raw = new Map<string, PlainVariable>();
  const secret = new Map<string, SecretVariable>();
  for (const group of [values.env, ...values.mcpServers.map((s) => s.environmentOptions)]) {
    for (const variable of group.rawEnvs) raw.set(variable.name, variable);
    for (const variable of group.secretEnvs) secret.set(variable.name, variable);
  }
  return { rawEnvs: [...raw.values()], secretEnvs: [...secret.values()] };
}

/** The creation body: the catalog entry as it is, with the chosen variables. */
export function creationBody(
  agent: PredefinedAgent,
  values: ConnectionValues,
  projectId = '',
): AgentCreationBody {
  const mcpServerEnvs: Record<string, EnvironmentValues> = {};
  for (const server of values.mcpServers) {
    mcpServerEnvs[server.id] = environmentValues(server.environmentOptions);
  }
  return buildAgentCreationBody({
    predefinedAgent: agent,
    projectId,
    env: environmentValues(mergedVariables(values)),
    mcpServerEnvs,
  });
}
