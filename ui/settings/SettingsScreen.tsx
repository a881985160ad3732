/**
 * The settings screen ("/settings"): the profile block, the list with the decoration link, the
 * notifications link, the interface language, the tactile-feedback and spelling switches, and the sign-out entry behind a
 * confirmation. A switch shows the value being saved while the write runs; when the write fails it
 * returns to the stored value and the screen says so.
 */
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { useLogout } from '../auth';
import { INTERFACE_LANGUAGES, translate } from '../i18n';
import { Icon, SegmentedControl, Switch, useTheme, type IconName } from '../kit';
import { useAppSettings, useUpdateAppSettings } from './app-settings-query';
import type { ConfirmFn } from './confirm';
import { EntryIcon, GroupedList, GroupedListEntry, SaveFailedNotice } from './GroupedList';
import { useInterfaceLanguage } from './language';
import { useSaveFailure } from './save-failure';
import { useScreenHost } from './screen-host';
import { hapticPulse } from './settings-store';

export interface SettingsScreenProps {
  /** The profile block (avatar size "l", selected, quaternary fill, no press action). */
  profile?: ReactNode;
  /** Asks before signing out; the host's dialog by default. */
  confirm?: ConfirmFn;
  /** Tells the user that the platform session may still be open after a sign-out. */
  tell?: (text: string) => Promise<void>;
}

export function SettingsScreen({ profile, ...asking }: SettingsScreenProps) {
  const host = useScreenHost();
  const confirm = asking.confirm ?? host.dialog.askConfirmation;
  const tell = asking.tell ?? ((text: string) => host.dialog.tell(text));
  const navigate = useNavigate();
  const { tokens } = useTheme();
  const settings = useAppSettings();
  const updateSettings = useUpdateAppSettings();
  const { saveFailed, save } = useSaveFailure();
  const interfaceLanguage = useInterfaceLanguage();
  const logout = useLogout({
    onIncomplete: () => tell(translate('settings.logout.platformSessionOpen')),
  });

  // While a write runs the switch shows the value being written; afterwards the stored one.
  const pending = updateSettings.isPending ? updateSettings.variables : undefined;
  const tactileFeedback = pending?.tactileFeedback ?? settings.tactileFeedback;
  const spellCheck = pending?.spellCheck ?? settings.spellCheck;

  const changeSetting = (
    change: { tactileFeedback?: boolean; spellCheck?: boolean },
    pulse: boolean,
  ) => {
    save(async () => {
      await updateSettings.mutateAsync(change);
      if (pulse) void hapticPulse(host.app, true);
    });
  };

  const switchRows: {
    name: string;
    label: string;
    icon: IconName;
    value: boolean;
    onChange: (value: boolean) => void;
  }[] = [
    {
      name: 'tactile-feedback',
      label: translate('settings.items.tactileFeedback'),
      icon: 'Vibrate',
      value: tactileFeedback,
      onChange: (value) => changeSetting({ tactileFeedback: value }, value),
    },
    {
      name: 'spell-check',
      label: translate('settings.items.spelling'),
      icon: 'Info',
      value: spellCheck,
      // The pulse follows the tactile setting as it was before this change.
      onChange: (value) => changeSetting({ spellCheck: value }, settings.tactileFeedback),
    },
  ];

  const askToSignOut = async () => {
    const yes = await confirm({
      title: translate('confirm.logout.title'),
      message: translate('confirm.logout.message'),
      okLabel: translate('settings.items.logout'),
      cancelLabel: translate('labels.cancel'),
      destructive: true,
    });
    if (yes) logout.mutate();
  };

  return (
    <div
      data-settings-screen
      data-testid="settings-screen"
      style={{ display: 'flex', flexDirection: 'column', gap: 12 }}
    >
      {profile}
      <GroupedList>
        <GroupedListEntry
          testId="settings-decoration"
          label={translate('settings.items.decoration')}
          before={<EntryIcon name="Settings" />}
          after={<Icon name="ChevronRight" size={13} color={tokens.labels.tertiary} />}
          onPress={() => void navigate('/settings/decoration')}
        />
        <GroupedListEntry
          testId="settings-notifications"
          label={translate('settings.items.notifications')}
          before={<EntryIcon name="Bell" />}
          after={<Icon name="ChevronRight" size={13} color={tokens.labels.tertiary} />}
          onPress={() => void navigate('/settings/notifications')}
        />
        <GroupedListEntry
          testId="settings-language"
          label={translate('settings.items.language')}
          before={<EntryIcon name="Languages" />}
          after={
            <SegmentedControl
              size="s"
              aria-label={translate('settings.items.language')}
              // Each language by its own name, so that it can be found whatever is on screen.
              segments={INTERFACE_LANGUAGES.map((language) =>
                translate(`settings.language.${language}`),
              )}
              selectedIndex={INTERFACE_LANGUAGES.indexOf(interfaceLanguage.language)}
              onSelect={(index) => {
                const language = INTERFACE_LANGUAGES[index];
                if (language && language !== interfaceLanguage.language)
                  save(() => interfaceLanguage.setLanguage(language));
              }}
            />
          }
        />
        {switchRows.map((row) => (
          <GroupedListEntry
            key={row.name}
            label={row.label}
            before={<EntryIcon name={row.icon} />}
            after={
              <Switch
                size="small"
                name={row.name}
                aria-label={row.label}
                value={row.value}
                onValueChange={row.onChange}
              />
            }
          />
        ))}
      </GroupedList>
      <SaveFailedNotice shown={saveFailed} />
      <GroupedList>
        <GroupedListEntry
          testId="settings-logout"
          label={translate('settings.items.logout')}
          before={<EntryIcon name="LogOut" />}
          onPress={() => void askToSignOut()}
        />
      </GroupedList>
    </div>
  );
}
