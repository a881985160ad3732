import { useCallback, useState } from 'react';

/**
 * How a settings screen saves a choice: the write starts at once without waiting, and `saveFailed`
 * turns on when it fails (for the screen's notice) and off again when the next write starts.
 */
export function useSaveFailure(): {
  saveFailed: boolean;
  save: (write: () => Promise<unknown>) => void;
} {
  const [saveFailed, setSaveFailed] = useState(false);
  const save = useCallback((write: () => Promise<unknown>) => {
    setSaveFailed(false);
    write().catch(() => setSaveFailed(true));
  }, []);
  return { saveFailed, save };
}
