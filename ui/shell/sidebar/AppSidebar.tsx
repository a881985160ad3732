/**
 * The sidebar's content: the chrome row and the search trigger, the catalog link, the user's
 * agents with the show-more switch, the chat list, and the profile block that opens the settings.
 */
import { startTransition, useState } from 'react';
import { translate } from '../../i18n';
import { CategoryAvatar } from '../../catalog';
import { Icon, Sidebar, type SidebarEntry, type SidebarRow } from '../../kit';
import { useAllLocalChats, useAllSessions } from '../../platform/queries';
import { useShellWindow } from '../chrome/shell-window';
import { useWindowState } from '../chrome/window-state';
import { WindowChromeRow } from '../chrome/WindowChrome';
import { visibleAgents } from './agent-rows';
import { sidebarChats, type SidebarChatRecord } from './chat-rows';
import { CollapseButton } from './CollapseButton';
import { PagingMarker } from './PagingMarker';
import { ProfileBlock } from './ProfileBlock';
import { RenameField } from './RenameField';
import { SearchTrigger } from './SearchTrigger';
import { useAgentSection } from './useAgentSection';
import type { Deleted } from '../routes/navigation';
import { useRowActions, type RowState } from './useRowActions';

export const UNFOLDED_BY_DEFAULT = ['list-chats'] as const;
const LOADING_ROWS = 5;

export interface AppSidebarProps {
  expanded: boolean;
  /** The route key of the current page: its row is highlighted. */
  selectedId: string;
  /** Whether the current route is one of the settings screens. */
  settingsSelected: boolean;
  navigate: (path: string) => void;
  onOpenSearch: () => void;
  onCollapse: () => void;
  /** Told of each chat or agent deleted from a row menu, so the page can leave what is gone. */
  onDeleted?: (deleted: Deleted) => void;
}

const loadingRows = (): SidebarRow[] =>
  Array.from({ length: LOADING_ROWS }, (_, index) => ({
    kind: 'item',
    id: `skeleton-${index}`,
    label: '',
    loading: true,
  }));

/** A blank name would leave an empty row: it is shown as "untitled" instead. */
function shownName(
  name: string,
  untitledKey: 'sidebar.chats.untitled' | 'sidebar.agents.untitled',
) {
  return name.trim() === '' ? translate(untitledKey) : name;
}

function withState(row: SidebarRow, state: RowState | undefined): SidebarRow {
  if (!state) return row;
  return {
    ...row,
    ...(state.pendingName !== undefined ? { label: state.pendingName } : {}),
    ...(state.error !== undefined ? { description: state.error } : {}),
    ...(state.busy ? { busy: true } : {}),
  };
}

export function AppSidebar({
  expanded,
  selectedId,
  settingsSelected,
  navigate,
  onOpenSearch,
  onCollapse,
  onDeleted,
}: AppSidebarProps) {
  const win = useShellWindow();
  const { isDesktopApp, isFullscreen } = useWindowState();
  const [unfolded, setUnfolded] = useState(false);
  const agents = useAgentSection();
  const actions = useRowActions(onDeleted);
  const localChats = useAllLocalChats('', { enabled: win.inDesktopHost });
  const sessions = useAllSessions('');

  const agentRows: SidebarRow[] = visibleAgents(
    agents.localAgents,
    agents.platformAgents,
    unfolded,
  ).map((agent) => {
    const name = shownName(agent.name, 'sidebar.agents.untitled');
    return withState(
      {
        kind: 'item',
        id: agent.rowId,
        label: name,
        selectable: true,
        before: (
          <CategoryAvatar
            size="xxs"
            shape="round"
            name={agent.name}
            {...(agent.iconUrl ? { ownImageUrl: agent.iconUrl } : {})}
          />
        ),
        menuItems: [
          {
            id: 'delete',
            label: translate('labels.delete'),
            onSelect: () => void actions.removeAgent(agent, name),
          },
        ],
      },
      actions.rows.get(agent.rowId),
    );
  });
  if (agents.platformLoading) agentRows.push(...loadingRows());
  if (unfolded) {
    agentRows.push({
      kind: 'item',
      id: 'show-less',
      label: '',
      after: <PagingMarker onInView={agents.loadMore} />,
      onClick: () => startTransition(() => setUnfolded(false)),
    });
  }

  const chats = sidebarChats(
    (localChats.data?.items ?? []) as readonly SidebarChatRecord[],
    sessions.data?.items ?? [],
  );
  const chatsLoading = localChats.isLoading || sessions.isLoading;
  const chatRows: SidebarRow[] =
    chats.length === 0 && chatsLoading
      ? loadingRows()
      : chats.map((chat) => {
          const name = shownName(chat.name, 'sidebar.chats.untitled');
          const renaming = actions.editing === chat.rowId;
          return withState(
            {
              kind: 'item',
              id: chat.rowId,
              label: name,
              selectable: !renaming,
              ...(renaming
                ? {
                    editor: (
                      <RenameField
                        initialName={chat.name}
                        label={translate('sidebar.chats.nameField')}
                        onCommit={(typed) => void actions.commitRename(chat, typed)}
                        onCancel={actions.cancelRename}
                      />
                    ),
                  }
                : {}),
              menuItems: [
                // Device chats are renamed in their chat; the list renames platform chats.
                ...(chat.storage === 'session'
                  ? [
                      {
                        id: 'rename',
                        label: translate('sidebar.chats.menu.rename'),
                        onSelect: () => actions.startRename(chat.rowId),
                      },
                    ]
                  : []),
                {
                  id: 'delete',
                  label: translate('labels.delete'),
                  onSelect: () => void actions.removeChat(chat, name),
                },
              ],
            },
            actions.rows.get(chat.rowId),
          );
        });

  const items: SidebarEntry[] = [
    {
      kind: 'item',
      id: '/',
      label: translate('sidebar.items.catalog'),
      selectable: true,
      before: <Icon name="Plus" size={16} />,
    },
    { kind: 'section', id: 'section-agents', items: agentRows },
    {
      kind: 'item',
      id: 'show-more',
      label: translate(unfolded ? 'sidebar.showLess' : 'sidebar.showMore'),
      before: <Icon name={unfolded ? 'ChevronUp' : 'ChevronDown'} size={16} />,
      onClick: () => startTransition(() => setUnfolded((value) => !value)),
    },
    { kind: 'list', id: 'list-chats', label: translate('sidebar.chats.label'), items: chatRows },
  ];

  return (
    <Sidebar
      expanded={expanded}
      items={items}
      defaultUnfoldedIds={UNFOLDED_BY_DEFAULT}
      selectedId={selectedId}
      onItemClick={(id) => navigate(id === '' ? '/' : id)}
      moreLabel={translate('sidebar.moreActions')}
      header={
        <div style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
          <WindowChromeRow hide={!isDesktopApp || isFullscreen}>
            <CollapseButton onPress={onCollapse} />
          </WindowChromeRow>
          <SearchTrigger onOpen={onOpenSearch} />
        </div>
      }
      footer={
        <ProfileBlock
          id="/settings"
          avatarSize="xs"
          selected={settingsSelected}
          onPress={() => navigate('/settings')}
        />
      }
    />
  );
}
