import { useCallback, useState } from 'react';

/**
 * A value that is controlled when `value` is given and kept inside otherwise; `setValue` always
 * reports the change through `onChange`.
 */
export function useControllable<T>(
  value: T | undefined,
  defaultValue: T,
  onChange: ((next: T) => void) | undefined,
): [T, (next: T) => void] {
  const [own, setOwn] = useState(defaultValue);
  const controlled = value !== undefined;
  const setValue = useCallback(
    (next: T) => {
      if (!controlled) {
        setOwn(next);
      }
      onChange?.(next);
    },
    [controlled, onChange],
  );
  return [controlled ? value : own, setValue];
}
