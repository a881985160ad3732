import { translate } from '../../i18n';
import { Button, FullAreaSpinner, ScrollArea, Text, useTheme } from '../../kit';
import { useMcpServer } from '../../platform/queries';
import type { McpServer } from '../../platform/records/mcpServer';
import { ModalFrame } from '../parts/ModalFrame';
import { McpServerSummary } from './McpServerSummary';

export interface McpDetailsDialogProps {
  /** The MCP server to show; none keeps the dialog closed. */
  mcpServerId: string | null;
  onClose: () => void;
}

/** A secret's value is never shown, only this mask. */
export const SECRET_MASK = '•••••••••';

/** One MCP server of an agent: its status and its variables, secrets masked. */
export function McpDetailsDialog({ mcpServerId, onClose }: McpDetailsDialogProps) {
  return (
    <ModalFrame
      open={mcpServerId !== null}
      onClose={onClose}
      label={translate('labels.details')}
      testId="mcp-details"
    >
      {mcpServerId !== null && <Details mcpServerId={mcpServerId} onClose={onClose} />}
    </ModalFrame>
  );
}

function plainValue(value: string | { defaultValue?: string }): string {
  return typeof value === 'string' ? value : (value.defaultValue ?? '');
}

function Details({ mcpServerId, onClose }: { mcpServerId: string; onClose: () => void }) {
  const { tokens } = useTheme();
  const query = useMcpServer(mcpServerId);
  const server: McpServer | undefined = query.data?.mcpServer;
  const footer = (
    <footer style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, padding: '12px 20px' }}>
      <Button size="l" rounded title={translate('mcpDetailsModal.cancel')} onPress={onClose} />
      <Button
        size="l"
        rounded
        variant="primary"
        title={translate('mcpDetailsModal.submit')}
        onPress={onClose}
      />
    </footer>
  );
  if (!server) {
    return (
      <>
        <div style={{ height: 160, display: 'flex' }}>
          <FullAreaSpinner size="small" />
        </div>
        {footer}
      </>
    );
  }
  const rows = [
    ...Object.entries(server.environmentOptions?.rawEnvs ?? {}).map(([name, value]) => ({
      name,
      value: plainValue(value),
    })),
    ...Object.keys(server.environmentOptions?.secretEnvs ?? {}).map((name) => ({
      name,
      value: SECRET_MASK,
    })),
  ];
  return (
    <>
      <ScrollArea style={{ flex: 1, minHeight: 0 }}>
        <div style={{ padding: 20, display: 'flex', flexDirection: 'column', gap: 20 }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
            <McpServerSummary name={server.name} status={server.status} heading />
          </div>
          {rows.length === 0 ? (
            <div style={{ padding: 8, borderRadius: 8, background: tokens.fillsOpaque.tertiary }}>
              <Text textStyle="footnote" color="secondary">
                {translate('mcpDetailsModal.noEnvs.description')}
              </Text>
            </div>
          ) : (
            <dl style={{ margin: 0, display: 'flex', flexDirection: 'column', gap: 10 }}>
              {rows.map((row, index) => (
                <div
                  key={`${index}-${row.name}`}
                  data-testid="mcp-variable"
                  style={{ width: 220, maxWidth: '100%' }}
                >
                  <Text as="dt" textStyle="subheadline" lineLimit={1}>
                    {row.name}
                  </Text>
                  <Text
                    as="dd"
                    textStyle="caption2"
                    color="secondary"
                    lineLimit={2}
                    style={{ margin: 0, overflowWrap: 'anywhere' }}
                  >
                    {row.value}
                  </Text>
                </div>
              ))}
            </dl>
          )}
        </div>
      </ScrollArea>
      {footer}
    </>
  );
}
