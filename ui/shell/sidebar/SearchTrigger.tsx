import { useState } from 'react';
import { translate } from '../../i18n';
import { Search, Tooltip } from '../../kit';
import { SHORTCUT_HINTS } from '../chrome/shortcuts';

/**
 * The search field of the sidebar header: it takes no input itself; a press (or Enter and Space
 * once focused) opens the chat search.
 */
export function SearchTrigger({ onOpen }: { onOpen: () => void }) {
  const [hovered, setHovered] = useState(false);
  const label = translate('sidebar.search.placeholder');
  return (
    <div className="shell-search-trigger-slot">
      <Tooltip content={`${label} (${SHORTCUT_HINTS.search})`} placement="below">
        <div
          role="button"
          tabIndex={0}
          aria-label={label}
          aria-haspopup="dialog"
          aria-keyshortcuts="Control+K"
          data-testid="sidebar-search-trigger"
          className="shell-focus-ring"
          // Opening twice (the field's own press and this one) changes nothing.
          onClick={onOpen}
          onPointerEnter={() => setHovered(true)}
          onPointerLeave={() => setHovered(false)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' || event.key === ' ') {
              event.preventDefault();
              onOpen();
            }
          }}
          style={{ width: '100%', borderRadius: 15, opacity: hovered ? 0.9 : 1 }}
        >
          <Search
            size="s"
            shape="pill"
            clearButton={false}
            placeholder={label}
            onPress={onOpen}
            aria-hidden
          />
        </div>
      </Tooltip>
    </div>
  );
}
