/**
 * What a chat remembers between its exchanges with an agent: the A2A context id it sends, and the
 * id of a task that waits for the user's answer (a tool approval). One entry per chat id, shared
 * by every transport made for that chat, created on first use and kept for the life of the table
 * (the engine holds one table for the whole run).
 */

export interface A2aSessionState {
  contextId?: string;
  lastTaskId?: string;
}

export interface A2aSessionTable {
  get(chatId: string): A2aSessionState;
  /** A task that ended outside an exchange (cancelled): no chat's next message continues it. */
  forgetTask(taskId: string): void;
}

export function createA2aSessionTable(): A2aSessionTable {
  const entries = new Map<string, A2aSessionState>();
  return {
    get(chatId) {
      let entry = entries.get(chatId);
      if (!entry) {
        entry = {};
        entries.set(chatId, entry);
      }
      return entry;
    },
    forgetTask(taskId) {
      for (const entry of entries.values()) {
        if (entry.lastTaskId === taskId) entry.lastTaskId = undefined;
      }
    },
  };
}
