import type { AccentName } from '../../kit';
import {
  isActiveAgentStatus,
  isReadyAgentStatus,
  McpServerStatus,
} from '../../platform/records/enums';
import { hasText, translate } from '../../i18n';

/** What the chats tab shows for an agent's status; an agent not loaded yet has none. */
export type ChatsNotice = 'unavailable' | 'launching' | 'chats';

export function chatsNotice(status: string | undefined): ChatsNotice {
  if (status === undefined || status === '') return 'chats';
  if (!isActiveAgentStatus(status)) return 'unavailable';
  if (!isReadyAgentStatus(status)) return 'launching';
  return 'chats';
}

const MCP_ACCENTS: Record<McpServerStatus, AccentName> = {
  MCP_SERVER_STATUS_UNKNOWN: 'gray',
  MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION: 'blue',
  MCP_SERVER_STATUS_AVAILABLE: 'green',
  MCP_SERVER_STATUS_IMAGE_UNAVAILABLE: 'red',
  MCP_SERVER_STATUS_WAITING_FOR_SCRAPPING: 'blue',
  MCP_SERVER_STATUS_ON_DELETION: 'gray',
  MCP_SERVER_STATUS_DELETED: 'gray',
  MCP_SERVER_STATUS_ON_SUSPENDING: 'gray',
  MCP_SERVER_STATUS_SUSPENDED: 'gray',
  MCP_SERVER_STATUS_FAILED: 'red',
  MCP_SERVER_STATUS_RUNNING: 'green',
  MCP_SERVER_STATUS_COOLED: 'indigo',
  MCP_SERVER_STATUS_ON_RESUMING: 'blue',
  MCP_SERVER_STATUS_ON_CREATION: 'blue',
  MCP_SERVER_STATUS_ON_LAUNCHING: 'blue',
  MCP_SERVER_STATUS_ON_UPDATING: 'blue',
};

/**
 * The label and dot colour of an MCP server status. An absent status, or one the tables do not
 * know (the platform may add statuses), reads as unknown.
 */
export function mcpStatusDisplay(status: string | undefined): {
  label: string;
  accent: AccentName;
} {
  const known = status !== undefined && Object.hasOwn(MCP_ACCENTS, status);
  const key = `statuses.mcpServer.${known ? status : McpServerStatus.Unknown}`;
  if (!known || !hasText(key)) {
    return { label: translate(`statuses.mcpServer.${McpServerStatus.Unknown}`), accent: 'gray' };
  }
  return { label: translate(key), accent: MCP_ACCENTS[status as McpServerStatus] };
}
