import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../../i18n';
import { predefinedAgentSchema } from '../../platform/records/marketplace';
import {
  connectionSchema,
  creationBody,
  initialValues,
  nameError,
  type ConnectionValues,
} from './connection-form';

const spec = (defaultValue: string, isRequired = false) => ({ defaultValue, isRequired });

/** A catalog entry with its own variables and two MCP servers that share one variable name. */
const agent = predefinedAgentSchema.parse({
  id: 'cat-finance',
  name: 'finance-agent',
  previewDescription: 'Считает',
  recommendedSystemPrompt: 'Be exact',
  exposedPorts: [8080],
  environmentOptions: {
    rawEnvs: { CURRENCY: spec('RUB', true), NOTES: spec('') },
    secretEnvs: { LLM_KEY: spec('sec-llm'), OTHER_KEY: spec('') },
  },
  mcpServers: [
    {
      id: 'mcp-ledger',
      name: 'ledger',
      environmentOptions: { rawEnvs: { API_BASE_URL: spec('https://ledger') }, secretEnvs: {} },
      tools: [{ name: 'post' }, {}],
    },
    {
      id: 'mcp-invoices',
      name: 'invoices',
      environmentOptions: { rawEnvs: { API_BASE_URL: spec('https://invoices') } },
    },
  ],
});

function issuesOf(values: ConnectionValues): Record<string, string> {
  const result = connectionSchema().safeParse(values);
  if (result.success) return {};
  return Object.fromEntries(
    result.error.issues.map((issue) => [issue.path.join('.'), issue.message]),
  );
}

afterEach(async () => {
  await i18n.changeLanguage('ru');
});

describe('connection form values', () => {
  it('should start from the catalog defaults, secrets bound to their default as id and version', () => {
    const values = initialValues(agent);
    expect(values.env.rawEnvs.map((v) => [v.name, v.value, v.isRequired])).toEqual([
      ['CURRENCY', 'RUB', true],
      ['NOTES', '', false],
    ]);
    expect(values.env.secretEnvs[0]).toMatchObject({
      name: 'LLM_KEY',
      value: 'sec-llm',
      version: { id: 'sec-llm', state: 'ENABLED' },
    });
    expect(values.mcpServers.map((s) => s.environmentOptions.rawEnvs[0]?.value)).toEqual([
      'https://ledger',
      'https://invoices',
    ]);
  });
});

describe('connection form rules', () => {
  it.each([
    ['', 'Обязательное поле'],
    ['1ABC', 'Имя переменной может содержать'],
    ['MY-VAR', 'Имя переменной может содержать'],
    [`A${'B'.repeat(253)}`, 'Имя переменной может содержать'],
    ['AB', 'Не менее 3 символов'],
    ['DUP', 'Ключ должен быть уникальным'],
    ['_AB', undefined],
    [`A${'B'.repeat(252)}`, undefined],
  ])('should judge the name %j: %s', (name, message) => {
    const error = nameError(name, ['DUP']);
    if (message === undefined) expect(error).toBeUndefined();
    else expect(error).toContain(message);
  });

  it('should require a value only of a required variable, in the current language', async () => {
    const values = initialValues(agent);
    expect(issuesOf(values)).toEqual({});
    values.env.rawEnvs[0]!.value = '';
    expect(issuesOf(values)).toEqual({
      'env.rawEnvs.0.value': 'Обязательное поле при выборе ключа',
    });
    await i18n.changeLanguage('en');
    expect(issuesOf(values)).toEqual({ 'env.rawEnvs.0.value': 'This field is required' });
  });

  it('should check uniqueness within a group, plain against secret, but not across servers', () => {
    const values = initialValues(agent);
    // Both servers carry API_BASE_URL: each server is its own group.
    expect(issuesOf(values)).toEqual({});
    values.env.secretEnvs[0]!.name = 'CURRENCY';
    expect(issuesOf(values)).toEqual({
      'env.rawEnvs.0.name': 'Ключ должен быть уникальным',
      'env.secretEnvs.0.name': 'Ключ должен быть уникальным',
    });
  });
});

describe('creation body', () => {
  it('should send the second server value in the agent env and each server its own', () => {
    const body = creationBody(agent, initialValues(agent), 'proj-1');
    expect(body.options.env.rawEnvs).toEqual({
      CURRENCY: 'RUB',
      API_BASE_URL: 'https://invoices',
    });
    expect(body.mcpServerCatalogRequests.map((r) => [r.projectId, r.environmentOptions])).toEqual([
      ['proj-1', { rawEnvs: { API_BASE_URL: 'https://ledger' }, secretEnvs: {} }],
      ['proj-1', { rawEnvs: { API_BASE_URL: 'https://invoices' }, secretEnvs: {} }],
    ]);
    expect(body.mcpServerCatalogRequests[0]?.allowedTools).toEqual(['post', '']);
    expect(body).toMatchObject({
      name: 'finance-agent',
      description: 'Считает',
      exportedPorts: [8080],
      imageSource: { marketplaceAgentId: 'cat-finance' },
      mcpServers: [],
      options: { prompt: { systemPrompt: 'Be exact' } },
    });
  });

  it.each([
    // [what the user did, the secretEnvs sent]
    [
      'never picked: the default as secret and version',
      {},
      { LLM_KEY: { id: 'sec-llm', version: 'sec-llm' } },
    ],
    [
      'picked a secret with a primary version',
      { value: 'sec-crm', version: { id: 'ver-crm' } },
      { LLM_KEY: { id: 'sec-crm', version: 'ver-crm' } },
    ],
    [
      'picked a secret without versions',
      { value: 'sec-bare', version: undefined },
      { LLM_KEY: { id: 'sec-bare' } },
    ],
  ])('should bind a secret variable %s', (_case, change, expected) => {
    const values = initialValues(agent);
    Object.assign(values.env.secretEnvs[0]!, change);
    expect(creationBody(agent, values).options.env.secretEnvs).toEqual(expected);
  });

  it('should leave out empty optional values and keep blanks and long values as typed', () => {
    const values = initialValues(agent);
    const long = 'x'.repeat(10_000);
    values.env.rawEnvs[0]!.value = '  RUB  ';
    values.mcpServers[1]!.environmentOptions.rawEnvs[0]!.value = long;
    const body = creationBody(agent, values);
    expect(body.options.env.rawEnvs).toEqual({ CURRENCY: '  RUB  ', API_BASE_URL: long });
    expect(body.options.env.rawEnvs).not.toHaveProperty('NOTES');
    expect(body.options.env.secretEnvs).not.toHaveProperty('OTHER_KEY');
  });

  it('should carry empty lists for an agent without MCP servers', () => {
    const bare = predefinedAgentSchema.parse({ id: 'cat-bare', name: 'legal-agent' });
    const body = creationBody(bare, initialValues(bare));
    expect(body.mcpServers).toEqual([]);
    expect(body.mcpServerCatalogRequests).toEqual([]);
    expect(body.options.env).toEqual({ rawEnvs: {}, secretEnvs: {} });
  });
});
