/**
 * Rename and delete from the sidebar's row menus. A deletion asks first through the window's
 * confirmation dialog; a failed one logs "[Sidebar] deleteChat failed:" (or deleteAgent), keeps the
 * row and shows a short error under it. A rename shows the new name at once; when it fails the old
 * name comes back with the reason under the row. A blank name is refused the same way.
 */
import { useMutation } from '@tanstack/react-query';
import { useCallback, useEffect, useRef, useState } from 'react';
import { translate } from '../../i18n';
import {
  deleteAgentMutation,
  deleteSessionMutation,
  renameSessionMutation,
  usePlatformDeps,
} from '../../platform/queries';
import { useShellWindow } from '../chrome/shell-window';
import type { Deleted } from '../routes/navigation';
import type { SidebarAgent } from './agent-rows';
import { failureReason, type SidebarChat } from './chat-rows';

/** How long an error stays under its row. */
export const ROW_ERROR_MS = 10_000;

export interface RowState {
  /** The name shown while a rename is on its way. */
  pendingName?: string;
  error?: string;
  busy?: boolean;
}

/** `onDeleted` hears of every chat and agent deleted from a row menu, once the platform agrees. */
export function useRowActions(onDeleted?: (deleted: Deleted) => void) {
  const deps = usePlatformDeps();
  const win = useShellWindow();
  const [rows, setRows] = useState<ReadonlyMap<string, RowState>>(new Map());
  const [editing, setEditing] = useState<string | undefined>(undefined);
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const deletedListener = useRef(onDeleted);
  deletedListener.current = onDeleted;
  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((timer) => clearTimeout(timer));
  }, []);

  const patch = useCallback((rowId: string, state: RowState | undefined) => {
    setRows((current) => {
      const next = new Map(current);
      if (state === undefined) next.delete(rowId);
      else next.set(rowId, state);
      return next;
    });
  }, []);
  const showError = useCallback(
    (rowId: string, error: string) => {
      patch(rowId, { error });
      clearTimeout(timers.current.get(rowId));
      timers.current.set(
        rowId,
        setTimeout(() => {
          timers.current.delete(rowId);
          setRows((current) => {
            if (current.get(rowId)?.error !== error) return current;
            const next = new Map(current);
            next.delete(rowId);
            return next;
          });
        }, ROW_ERROR_MS),
      );
    },
    [patch],
  );

  const deleteSession = useMutation(deleteSessionMutation(deps));
  const deleteAgent = useMutation(deleteAgentMutation(deps));
  const rename = useMutation({
    mutationKey: ['RENAME_SESSION'],
    mutationFn: async ({ chat, name }: { chat: SidebarChat; name: string }) => {
      const mutation = renameSessionMutation(deps, chat.agentId);
      await mutation.mutationFn({ chat: { id: chat.id }, name });
      await mutation.onSuccess();
    },
  });

  const removeChat = useCallback(
    async (chat: SidebarChat, shownName: string) => {
      const yes = await win.confirm({
        title: translate('confirm.deleteChat.title'),
        message: translate('confirm.deleteChat.message', { name: shownName }),
        okLabel: translate('labels.delete'),
        cancelLabel: translate('labels.cancel'),
        destructive: true,
      });
      if (!yes) return;
      patch(chat.rowId, { busy: true });
      try {
        await deleteSession.mutateAsync({
          chatId: chat.id,
          agentId: chat.agentId,
          ...(chat.storage === 'desktop' ? { chatStorage: 'desktop' as const } : {}),
        });
        patch(chat.rowId, undefined);
        deletedListener.current?.({ kind: 'chat', agentId: chat.agentId, chatId: chat.id });
      } catch (error) {
        console.error('[Sidebar] deleteChat failed:', error);
        showError(
          chat.rowId,
          translate('sidebar.errors.deleteChat', { reason: failureReason(error) }),
        );
      }
    },
    [deleteSession, patch, showError, win],
  );

  const removeAgent = useCallback(
    async (agent: SidebarAgent, shownName: string) => {
      const yes = await win.confirm({
        title: translate('confirm.deleteAgent.title'),
        message: translate('confirm.deleteAgent.message', { name: shownName }),
        okLabel: translate('labels.delete'),
        cancelLabel: translate('labels.cancel'),
        destructive: true,
      });
      if (!yes) return;
      patch(agent.rowId, { busy: true });
      try {
        if (agent.origin === 'local') {
          // The local-agent registry has no removal yet; say so rather than pretend.
          throw new Error('local agents cannot be removed yet');
        }
        await deleteAgent.mutateAsync(agent.record as { id?: string });
        patch(agent.rowId, undefined);
        deletedListener.current?.({ kind: 'agent', agentId: agent.id });
      } catch (error) {
        console.error('[Sidebar] deleteAgent failed:', error);
        showError(
          agent.rowId,
          translate('sidebar.errors.deleteAgent', { reason: failureReason(error) }),
        );
      }
    },
    [deleteAgent, patch, showError, win],
  );

  const commitRename = useCallback(
    async (chat: SidebarChat, typed: string) => {
      setEditing(undefined);
      const name = typed.trim();
      if (name === chat.name) return;
      if (name === '') {
        showError(chat.rowId, translate('sidebar.errors.emptyName'));
        return;
      }
      patch(chat.rowId, { pendingName: name, busy: true });
      try {
        await rename.mutateAsync({ chat, name });
        patch(chat.rowId, undefined);
      } catch (error) {
        console.error('[Sidebar] renameChat failed:', error);
        showError(chat.rowId, translate('sidebar.errors.rename', { reason: failureReason(error) }));
      }
    },
    [patch, rename, showError],
  );

  return {
    rows,
    editing,
    startRename: setEditing,
    cancelRename: useCallback(() => setEditing(undefined), []),
    commitRename,
    removeChat,
    removeAgent,
  };
}
