import { zodResolver } from '@hookform/resolvers/zod';
import { useMemo, useState } from 'react';
import { useForm } from 'react-hook-form';
import { useNavigate } from 'react-router';
import { translate } from '../../i18n';
import { FullAreaSpinner, ScrollArea, Text, useTheme } from '../../kit';
import { useCatalogAgent, useCreateAgent, useSecrets } from '../../platform/queries';
import type { CatalogListItem } from '../../platform/records/marketplace';
import type { PredefinedAgent } from '../../platform/records/marketplace';
import { CategoryAvatar } from '../parts/CategoryAvatar';
import { ModalFrame } from '../parts/ModalFrame';
import { agentText, failureText } from '../parts/texts';
import { agentChatPath } from '../routes';
import {
  connectionSchema,
  creationBody,
  hasVariables,
  initialValues,
  type ConnectionValues,
} from './connection-form';
import { DialogActions } from './DialogActions';
import { VariableRows, type SecretsState, type VariableRowsProps } from './VariableRows';

export interface ConnectionDialogProps {
  /** The catalog entry to launch; none keeps the dialog closed. */
  item: (CatalogListItem & { id: string }) | null;
  onClose: () => void;
}

/** Launches a catalog agent: its variables are filled in, then the platform creates the agent. */
export function ConnectionDialog({ item, onClose }: ConnectionDialogProps) {
  return (
    <ModalFrame
      open={item !== null}
      onClose={onClose}
      label={item ? item.labelName || item.name || '' : ''}
      testId="connection-dialog"
    >
      {item && <ConnectionContent catalogId={item.id} onClose={onClose} />}
    </ModalFrame>
  );
}

function ConnectionContent({ catalogId, onClose }: { catalogId: string; onClose: () => void }) {
  const agent = useCatalogAgent(catalogId);
  // Polled every 10 s while the dialog is open, so a secret added meanwhile can be picked.
  const secretsQuery = useSecrets();
  const secrets: SecretsState = {
    secrets: secretsQuery.data ?? [],
    isLoading: secretsQuery.isLoading,
    isError: secretsQuery.isError,
  };
  if (agent.isError) {
    return (
      <div
        role="alert"
        style={{
          padding: 24,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 12,
        }}
      >
        <Text textStyle="headline" bold>
          {agentText('agentLoadFailed')}
        </Text>
        <Text textStyle="footnote" color="secondary" style={{ textAlign: 'center' }}>
          {failureText(agent.error, '')}
        </Text>
        <DialogActions
          primaryTitle={agentText('retry')}
          onPrimary={() => void agent.refetch()}
          onCancel={onClose}
        />
      </div>
    );
  }
  if (!agent.data) {
    return (
      <div style={{ height: 200, display: 'flex' }}>
        <FullAreaSpinner size="small" />
      </div>
    );
  }
  return (
    <ConnectionForm key={agent.data.id} agent={agent.data} secrets={secrets} onClose={onClose} />
  );
}

function ConnectionForm({
  agent,
  secrets,
  onClose,
}: {
  agent: PredefinedAgent;
  secrets: SecretsState;
  onClose: () => void;
}) {
  const { tokens } = useTheme();
  const navigate = useNavigate();
  const create = useCreateAgent();
  const [failure, setFailure] = useState<string | null>(null);
  const defaultValues = useMemo(() => initialValues(agent), [agent]);
  const { control, handleSubmit } = useForm<ConnectionValues>({
    defaultValues,
    resolver: zodResolver(connectionSchema()),
    mode: 'onChange',
  });
  const servers = defaultValues.mcpServers
    .map((server, index) => ({ server, index }))
    .filter(({ server }) => hasVariables(server.environmentOptions));

  const submit = handleSubmit(async (values) => {
    setFailure(null);
    try {
      const answer = await create.mutateAsync(creationBody(agent, values));
      const agentId = answer.agentId?.trim() ?? '';
      if (agentId === '') {
        setFailure(agentText('noAgentId'));
        return;
      }
      await navigate(agentChatPath(agentId));
      onClose();
    } catch (error) {
      setFailure(failureText(error, agentText('createFailed')));
    }
  });

  return (
    <form
      noValidate
      // Enter in a field submits; the button calls the same handler.
      onSubmit={(event) => void submit(event)}
      style={{ display: 'flex', flexDirection: 'column', minHeight: 0 }}
    >
      <ScrollArea style={{ flex: 1, minHeight: 0 }}>
        <div style={{ padding: '24px 20px', display: 'flex', flexDirection: 'column', gap: 40 }}>
          <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 8 }}>
            <CategoryAvatar name={agent.name} size="l" shadow />
            {/* A name or description of one long word wraps within the panel, never past it. */}
            <Text
              textStyle="title3"
              bold
              as="h2"
              dir="auto"
              style={{ margin: 0, textAlign: 'center', overflowWrap: 'anywhere', maxWidth: '100%' }}
            >
              {agent.labelName || agent.name}
            </Text>
            <Text
              textStyle="footnote"
              color="secondary"
              as="p"
              dir="auto"
              style={{ margin: 0, textAlign: 'center', overflowWrap: 'anywhere', maxWidth: '100%' }}
            >
              {agent.previewDescription}
            </Text>
          </div>
          {hasVariables(defaultValues.env) && (
            <VariableSection
              heading={translate('agentCreationModal.environments')}
              control={control}
              path="env"
              group={defaultValues.env}
              secrets={secrets}
            />
          )}
          {servers.map(({ server, index }) => (
            <VariableSection
              key={index}
              heading={server.name}
              serverMark
              control={control}
              path={`mcpServers.${index}.environmentOptions`}
              group={server.environmentOptions}
              secrets={secrets}
            />
          ))}
          {servers.length === 0 && (
            <div style={{ padding: 8, borderRadius: 8, background: tokens.fillsOpaque.tertiary }}>
              <Text textStyle="footnote" color="secondary">
                {translate('agentCreationModal.noMcpServers.description')}
              </Text>
            </div>
          )}
        </div>
      </ScrollArea>
      <footer
        style={{
          borderTop: `1px solid ${tokens.labels.quinary}`,
          padding: '12px 20px',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'flex-end',
          gap: 8,
        }}
      >
        <DialogActions
          primaryTitle={translate('agentCreationModal.submit')}
          onPrimary={() => void submit()}
          onCancel={onClose}
          loading={create.isPending}
        />
        {failure !== null && (
          <Text
            role="alert"
            textStyle="footnote"
            color={tokens.accents.red}
            style={{ textAlign: 'right' }}
          >
            {failure}
          </Text>
        )}
      </footer>
    </form>
  );
}

/**
 * A titled group of variable rows: the agent's own variables, or one MCP server's (its title after
 * a small square mark). A long title wraps within the 220 px column of the rows.
 */
function VariableSection({
  heading,
  serverMark = false,
  ...rows
}: { heading: string; serverMark?: boolean } & VariableRowsProps) {
  const { tokens } = useTheme();
  return (
    <section style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      <div
        style={{ display: 'flex', alignItems: 'center', gap: 8, alignSelf: 'center', width: 220 }}
      >
        {serverMark && (
          <span
            aria-hidden
            style={{
              flexShrink: 0,
              width: 16,
              height: 16,
              borderRadius: 4,
              background: tokens.accents.indigo,
            }}
          />
        )}
        <Text
          textStyle="headline"
          bold
          as="h3"
          style={{ margin: 0, minWidth: 0, overflowWrap: 'anywhere' }}
        >
          {heading}
        </Text>
      </div>
      <VariableRows {...rows} />
    </section>
  );
}
