import { translate } from '../../i18n';
import { Button, Icon, Tooltip } from '../../kit';
import { SHORTCUT_HINTS } from '../chrome/shortcuts';

/** Closes the sidebar (Ctrl+B opens and closes it from anywhere). */
export function CollapseButton({ onPress }: { onPress: () => void }) {
  const label = translate('sidebar.toggle.collapse');
  return (
    <Tooltip content={`${label} (${SHORTCUT_HINTS.toggleSidebar})`} placement="below">
      <Button
        icon={<Icon name="ChevronLeft" size={14} />}
        variant="ghost-neutral"
        size="s"
        rounded
        aria-label={label}
        aria-keyshortcuts="Control+B"
        data-testid="sidebar-collapse"
        onPress={() => onPress()}
      />
    </Tooltip>
  );
}
