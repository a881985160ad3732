import { StatusDot, Text } from '../../kit';
import { mcpStatusDisplay } from './agent-status';
import { McpIcon } from './McpIcon';

export interface McpServerSummaryProps {
  name: string | undefined;
  status: string | undefined;
  /** The details dialog's heading: a bold headline; a list row's subheadline otherwise. */
  heading?: boolean;
}

/** An MCP server's icon, name and status line, as its row and its details dialog show them. */
export function McpServerSummary({ name, status, heading = false }: McpServerSummaryProps) {
  const display = mcpStatusDisplay(status);
  return (
    <>
      <McpIcon />
      <div style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 2 }}>
        {heading ? (
          <Text textStyle="headline" bold as="h2" lineLimit={1} style={{ margin: 0 }}>
            {name ?? ''}
          </Text>
        ) : (
          <Text textStyle="subheadline" lineLimit={1}>
            {name ?? ''}
          </Text>
        )}
        <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6 }}>
          <StatusDot accent={display.accent} data-accent={display.accent} />
          <Text textStyle="caption2" color="secondary">
            {display.label}
          </Text>
        </span>
      </div>
    </>
  );
}
