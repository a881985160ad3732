import { useEffect, useRef, useState } from 'react';
import { FONT_FAMILY, useTheme } from '../../kit';

export interface RenameFieldProps {
  initialName: string;
  label: string;
  /** The text as typed; the caller decides whether it is a usable name. */
  onCommit: (name: string) => void;
  onCancel: () => void;
}

/** The inline editor of a row's name: Enter or leaving the field saves, Escape cancels. */
export function RenameField({ initialName, label, onCommit, onCancel }: RenameFieldProps) {
  const { tokens } = useTheme();
  const [value, setValue] = useState(initialName);
  const input = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) onCommit(value);
    else onCancel();
  };
  return (
    <input
      ref={input}
      aria-label={label}
      data-testid="sidebar-rename-field"
      value={value}
      onChange={(event) => setValue(event.target.value)}
      onClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') {
          event.preventDefault();
          finish(true);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
      style={{
        width: '100%',
        boxSizing: 'border-box',
        font: 'inherit',
        fontFamily: FONT_FAMILY,
        color: tokens.labels.primary,
        background: tokens.fillsOpaque.tertiary,
        border: 'none',
        borderRadius: 6,
        padding: '0 4px',
        outline: `2px solid ${tokens.accents.brand}`,
      }}
    />
  );
}
