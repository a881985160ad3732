import { useState } from 'react';
import { translate } from '../../i18n';
import { Button } from '../../kit';
import type { Agent } from '../../platform/records/agent';
import { McpDetailsDialog } from './McpDetailsDialog';
import { McpServerSummary } from './McpServerSummary';

export interface ToolsTabProps {
  agent: Pick<Agent, 'mcpServers'> | undefined;
}

/** The agent's MCP servers with their status, each with its details. */
export function ToolsTab({ agent }: ToolsTabProps) {
  const [detailsOf, setDetailsOf] = useState<string | null>(null);
  return (
    <>
      <ul
        data-testid="agent-tools"
        style={{
          listStyle: 'none',
          margin: 0,
          padding: 0,
          display: 'flex',
          flexDirection: 'column',
        }}
      >
        {(agent?.mcpServers ?? []).map((server, index) => {
          const id = server.mcpServerId ?? '';
          return (
            <li
              key={`${index}-${id}`}
              data-testid="mcp-server-row"
              style={{
                display: 'flex',
                alignItems: 'center',
                gap: 12,
                padding: 12,
                borderRadius: 12,
              }}
            >
              <McpServerSummary name={server.name} status={server.status} />
              <Button
                variant="borderless"
                title={translate('labels.details')}
                disabled={id === ''}
                onPress={() => setDetailsOf(id)}
              />
            </li>
          );
        })}
      </ul>
      <McpDetailsDialog mcpServerId={detailsOf} onClose={() => setDetailsOf(null)} />
    </>
  );
}
