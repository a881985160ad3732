/**
 * The notification settings ("/settings/notifications"): the "New messages" switch, which decides
 * whether a finished reply or an agent's approval request shows a desktop notification while the
 * window is not focused. The switch shows the value being saved while the write runs; when the
 * write fails it returns to the stored value and the screen says so.
 */
import { translate } from '../i18n';
import { Switch } from '../kit';
import { EntryIcon, GroupedList, GroupedListEntry, SaveFailedNotice } from './GroupedList';
import { useNotificationSettings, useUpdateNotificationSettings } from './notification-settings';
import { useSaveFailure } from './save-failure';

export function NotificationSettingsScreen() {
  const notifications = useNotificationSettings();
  const update = useUpdateNotificationSettings();
  const { saveFailed, save } = useSaveFailure();
  const newMessage = update.isPending
    ? (update.variables?.newMessage ?? notifications.newMessage)
    : notifications.newMessage;

  return (
    <div
      data-settings-screen
      data-testid="notification-settings-screen"
      style={{ display: 'flex', flexDirection: 'column', gap: 12 }}
    >
      <GroupedList label={translate('settings.items.notifications')}>
        <GroupedListEntry
          label={translate('settings.notifications.newMessage')}
          description={translate('settings.notifications.newMessageDescription')}
          before={<EntryIcon name="Bell" />}
          after={
            <Switch
              size="small"
              name="new-message-notifications"
              aria-label={translate('settings.notifications.newMessage')}
              value={newMessage}
              onValueChange={(value) => save(() => update.mutateAsync({ newMessage: value }))}
            />
          }
        />
      </GroupedList>
      <SaveFailedNotice shown={saveFailed} />
    </div>
  );
}
