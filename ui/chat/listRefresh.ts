/** Delay between the end of an exchange and the refresh of the chat lists. */
export const LIST_REFRESH_DELAY_MS = 700;

/**
 * Refreshes an agent's chat lists shortly after its exchanges end: a newer end restarts that
 * agent's delay, so a burst of exchanges costs one refresh, while exchanges of two agents each
 * get theirs. Failures of the refresh are ignored.
 */
export function createListRefresher(
  refresh: (agentId: string) => Promise<unknown> | void,
  delayMs: number = LIST_REFRESH_DELAY_MS,
) {
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  return {
    schedule(agentId: string) {
      clearTimeout(timers.get(agentId));
      timers.set(
        agentId,
        setTimeout(() => {
          timers.delete(agentId);
          Promise.resolve()
            .then(() => refresh(agentId))
            .catch(() => undefined);
        }, delayMs),
      );
    },
    cancel() {
      for (const timer of timers.values()) clearTimeout(timer);
      timers.clear();
    },
  };
}
