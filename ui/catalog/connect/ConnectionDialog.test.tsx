import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { TypographySettingsProvider, type TextSize } from '../../kit';
import type { RecordedRequest } from '../../platform/testing/fakePlatform';
import { platformFailure, renderScreen } from '../testing/renderScreen';
import { ConnectionDialog } from './ConnectionDialog';

vi.setConfig({ testTimeout: 30_000 });

const variable = (defaultValue: string, isRequired = false) => ({ defaultValue, isRequired });

const salesAgent = {
  id: 'cat-sales',
  name: 'sales-agent',
  labelName: 'Помощник по продажам',
  previewDescription: 'Готовит предложения',
  environmentOptions: {
    rawEnvs: { SALES_REGION: variable('EU', true) },
    secretEnvs: { LLM_KEY: variable('sec-llm', true) },
  },
  mcpServers: [
    // No variables: not listed, and the next server keeps its own rows.
    { id: 'mcp-empty', name: 'empty-server' },
    {
      id: 'mcp-crm',
      name: 'crm-connector',
      environmentOptions: {
        rawEnvs: { CRM_URL: variable('https://crm') },
        secretEnvs: { CRM_TOKEN: variable('') },
      },
    },
  ],
};

const secrets = [
  { id: 'sec-llm', name: 'llm-api-key', primary: { id: 'ver-llm-1' } },
  { id: 'sec-crm', name: 'crm-token', primary: { id: 'ver-crm-3' } },
];

type Answers = Partial<Record<'agent' | 'secrets' | 'create', (r: RecordedRequest) => unknown>>;

function openDialog(answers: Answers = {}, agent: unknown = salesAgent, textSize?: TextSize) {
  const onClose = vi.fn();
  const view = renderScreen(
    <TypographySettingsProvider textSize={textSize}>
      <ConnectionDialog item={{ id: 'cat-sales', name: 'sales-agent' }} onClose={onClose} />
    </TypographySettingsProvider>,
    (request) => {
      if (request.url.startsWith('/secret/')) {
        return answers.secrets ? answers.secrets(request) : { secrets };
      }
      if (request.method === 'POST') {
        return answers.create ? answers.create(request) : { agentId: 'agent-new' };
      }
      return answers.agent ? answers.agent(request) : { predefinedAgent: agent };
    },
  );
  return { ...view, onClose, creations: () => view.all.filter((r) => r.method === 'POST') };
}

const dialog = () => screen.getByTestId('connection-dialog');
const connect = () => fireEvent.click(within(dialog()).getByText('Подключить'));
const field = (label: string) => within(dialog()).getByLabelText<HTMLInputElement>(label);

describe('ConnectionDialog', () => {
  // Each group is checked by itself: a server may name a variable as the agent does, and its own
  // required variables block the creation as the agent's do.
  const erpAgent = {
    ...salesAgent,
    mcpServers: [
      ...salesAgent.mcpServers,
      {
        id: 'mcp-erp',
        name: 'erp-connector',
        environmentOptions: { rawEnvs: { SALES_REGION: variable('US', true) }, secretEnvs: {} },
      },
    ],
  };
  it.each([
    ["the agent's own", salesAgent, 0],
    ["an MCP server's own", erpAgent, 1],
  ])(
    "should show a cleared required field's message at once for %s variable, and create nothing until it is filled again",
    async (_owner, agent, index) => {
      const { creations } = openDialog({}, agent);
      const region = () => within(dialog()).getAllByLabelText<HTMLInputElement>('SALES_REGION');
      await waitFor(() => expect(region()[index]?.readOnly).toBe(false));
      fireEvent.change(region()[index]!, { target: { value: '' } });
      expect(await within(dialog()).findByText('Обязательное поле при выборе ключа')).toBeTruthy();
      expect(region().map((input) => input.getAttribute('aria-invalid') === 'true')).toEqual(
        region().map((_, at) => at === index),
      );
      connect();
      await new Promise((resolve) => setTimeout(resolve, 300));
      expect(creations()).toEqual([]);
      fireEvent.change(region()[index]!, { target: { value: 'APAC' } });
      connect();
      await waitFor(() => expect(creations()).toHaveLength(1));
    },
  );

  it("should list only servers with variables and send defaults, picks and each server's own values", async () => {
    const { creations, router, onClose } = openDialog();
    await waitFor(() => expect(field('CRM_URL').readOnly).toBe(false));
    expect(within(dialog()).queryByText('empty-server')).toBeNull();
    expect(within(dialog()).getByText('Переменные окружения')).toBeTruthy();
    expect(within(dialog()).getByText('crm-connector')).toBeTruthy();
    expect(within(dialog()).getByText('llm-api-key')).toBeTruthy();

    fireEvent.click(within(dialog()).getByLabelText('CRM_TOKEN: Секретный ключ'));
    fireEvent.click(await screen.findByText('crm-token'));
    fireEvent.change(field('CRM_URL'), { target: { value: '  https://crm.local  ' } });
    connect();
    await waitFor(() => expect(creations()).toHaveLength(1));
    const body = creations()[0]?.body as {
      options: { env: unknown };
      mcpServerCatalogRequests: { projectId: string; environmentOptions: unknown }[];
    };
    expect(body.options.env).toEqual({
      rawEnvs: { SALES_REGION: 'EU', CRM_URL: '  https://crm.local  ' },
      secretEnvs: {
        LLM_KEY: { id: 'sec-llm', version: 'sec-llm' },
        CRM_TOKEN: { id: 'sec-crm', version: 'ver-crm-3' },
      },
    });
    expect(body.mcpServerCatalogRequests.map((r) => [r.projectId, r.environmentOptions])).toEqual([
      ['proj-1', { rawEnvs: {}, secretEnvs: {} }],
      [
        'proj-1',
        {
          rawEnvs: { CRM_URL: '  https://crm.local  ' },
          secretEnvs: { CRM_TOKEN: { id: 'sec-crm', version: 'ver-crm-3' } },
        },
      ],
    ]);
    await waitFor(() => expect(router.state.location.search).toBe('?agentId=agent-new'));
    expect(router.state.location.pathname).toBe('/chat');
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    ['MCP servers without variables', { ...salesAgent, mcpServers: [{ id: 'm', name: 'quiet' }] }],
    ['no MCP servers', { ...salesAgent, mcpServers: [] }],
  ])('should note for %s that the step can be skipped', async (_case, agent) => {
    openDialog({}, agent);
    expect(
      await within(await screen.findByTestId('connection-dialog')).findByText(
        'MCP серверы настроены за вас. Можете пропустить этот шаг.',
      ),
    ).toBeTruthy();
  });

  it('should say when the agent cannot be loaded, and load it again on retry', async () => {
    let fail = true;
    openDialog({
      agent: () => {
        if (fail) throw platformFailure(404, 'marketplace agent cat-sales not found');
        return { predefinedAgent: salesAgent };
      },
    });
    const alert = await within(dialog()).findByRole('alert');
    expect(alert.textContent).toContain('Не удалось загрузить агента');
    expect(alert.textContent).toContain('marketplace agent cat-sales not found');
    fail = false;
    fireEvent.click(within(alert).getByText('Повторить'));
    expect(await within(dialog()).findByText('Помощник по продажам')).toBeTruthy();
  });

  it("should keep the dialog and its values after a failed creation, with the platform's words", async () => {
    const { onClose, router } = openDialog({
      create: () => {
        throw platformFailure(400, 'Secret sec-llm bound to LLM_KEY of sales-agent does not exist');
      },
    });
    await waitFor(() => expect(field('SALES_REGION').readOnly).toBe(false));
    fireEvent.change(field('SALES_REGION'), { target: { value: 'APAC' } });
    connect();
    expect(
      await within(dialog()).findByText(
        'Secret sec-llm bound to LLM_KEY of sales-agent does not exist',
      ),
    ).toBeTruthy();
    expect(field('SALES_REGION').value).toBe('APAC');
    expect(within(dialog()).getByText('Подключить').closest('button')?.disabled).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
    expect(router.state.location.pathname).toBe('/');
  });

  it('should say in the picker when the secret list fails, and leave the plain fields editable', async () => {
    openDialog({
      secrets: () => {
        throw platformFailure(503, 'secret store unavailable');
      },
    });
    expect(
      (await within(dialog()).findAllByText('Не удалось загрузить список секретов')).length,
    ).toBeGreaterThan(0);
    expect(
      within(dialog()).getByLabelText('LLM_KEY: Секретный ключ').closest('button')?.disabled,
    ).toBe(true);
    expect(field('SALES_REGION').readOnly).toBe(false);
  });

  it.each<TextSize>(['xSmall', 'Large', 'xxxLarge'])(
    'should draw a value at the size of its label at the %s text size',
    async (textSize) => {
      openDialog({}, salesAgent, textSize);
      await waitFor(() => expect(field('SALES_REGION').readOnly).toBe(false));
      const label = within(dialog()).getByText('SALES_REGION');
      expect(field('SALES_REGION').style.fontSize).toBe(label.style.fontSize);
      expect(field('SALES_REGION').style.lineHeight).toBe(label.style.lineHeight);
    },
  );
});
