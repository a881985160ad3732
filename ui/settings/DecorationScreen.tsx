/**
 * The decoration screen ("/settings/decoration"): theme tiles and the "Automatically" switch, a
 * text preview, the seven-step text-size slider, the bold switch and the reset of the font
 * settings. Every choice goes to the root layout first (the whole interface changes at once) and
 * is then written to the settings store without waiting; a failed write is reported on the screen
 * and the stored value returns at the next start.
 */
import { translate } from '../i18n';
import {
  Button,
  MessageBubble,
  Slider,
  Switch,
  Text,
  textSizeAtPosition,
  textSizePosition,
  useTheme,
  useTypographySettings,
  type ThemeMode,
} from '../kit';
import { GroupedList, GroupedListEntry, SaveFailedNotice } from './GroupedList';
import {
  DEFAULT_APPEARANCE_SETTINGS,
  resetFontSettings,
  saveBold,
  saveTextSize,
  saveThemePreference,
  type ThemePreference,
} from './settings-store';
import { useSettingsStorage } from './storage';
import { useSaveFailure } from './save-failure';
import { ThemeTile } from './ThemeTile';

const TILE_MODES: readonly ThemeMode[] = ['light', 'dark'];

export function DecorationScreen() {
  const { preference, setPreference } = useTheme();
  const typography = useTypographySettings();
  const storage = useSettingsStorage();
  const { saveFailed, save } = useSaveFailure();

  const choose = (next: ThemePreference) => {
    setPreference(next);
    save(() => saveThemePreference(storage, next));
  };

  const reset = () => {
    const { textSize, bold } = DEFAULT_APPEARANCE_SETTINGS;
    if (typography.onSettingsChange) typography.onSettingsChange({ textSize, bold });
    else {
      typography.setTextSize(textSize);
      typography.setBold(bold);
    }
    save(() => resetFontSettings(storage));
  };

  const following = preference === 'system';

  return (
    <div
      data-settings-screen
      data-testid="decoration-screen"
      style={{ display: 'flex', flexDirection: 'column', gap: 10 }}
    >
      <GroupedList>
        <GroupedListEntry
          label={translate('settings.items.decoration')}
          after={
            <div style={{ display: 'flex', gap: 16 }}>
              {TILE_MODES.map((mode) => (
                <ThemeTile
                  key={mode}
                  mode={mode}
                  selected={preference === mode}
                  disabled={following}
                  onChoose={choose}
                />
              ))}
            </div>
          }
        />
        <GroupedListEntry
          label={translate('settings.decoration.auto')}
          after={
            <Switch
              size="small"
              name="theme-auto"
              aria-label={translate('settings.decoration.auto')}
              value={following}
              // Off always means light, whatever the system shows right now.
              onValueChange={(on) => choose(on ? 'system' : 'light')}
            />
          }
        />
      </GroupedList>
      <GroupedList>
        <GroupedListEntry
          centred={
            <div
              data-testid="text-preview"
              style={{
                display: 'flex',
                flexDirection: 'column',
                gap: 4,
                width: '100%',
                maxWidth: 260,
                padding: 10,
                boxSizing: 'border-box',
              }}
            >
              <MessageBubble role="user" style={{ alignSelf: 'flex-end' }}>
                <Text textStyle="footnote">
                  {translate('settings.decoration.textPreview.userMessage')}
                </Text>
              </MessageBubble>
              <MessageBubble role="assistant" style={{ alignSelf: 'flex-start' }}>
                <Text textStyle="footnote">
                  {translate('settings.decoration.textPreview.assistantMessage')}
                </Text>
              </MessageBubble>
            </div>
          }
        />
        <GroupedListEntry
          label={translate('settings.decoration.textSize')}
          after={
            <Slider
              data-testid="text-size-slider"
              aria-label={translate('settings.decoration.textSize')}
              aria-valuetext={typography.textSize}
              style={{ width: 300, maxWidth: '100%' }}
              min={0}
              max={6}
              stepped
              sizeLabels
              value={textSizePosition(typography.textSize)}
              onValueChange={(position) => {
                const textSize = textSizeAtPosition(position);
                if (textSize === typography.textSize) return;
                typography.setTextSize(textSize);
                save(() => saveTextSize(storage, textSize));
              }}
            />
          }
        />
        <GroupedListEntry
          label={translate('settings.decoration.boldFont')}
          after={
            <Switch
              size="small"
              name="bold-font"
              aria-label={translate('settings.decoration.boldFont')}
              value={typography.bold}
              onValueChange={(bold) => {
                typography.setBold(bold);
                save(() => saveBold(storage, bold));
              }}
            />
          }
        />
        <GroupedListEntry
          label={translate('settings.decoration.resetFontSettings')}
          after={
            <Button
              size="s"
              variant="neutral"
              name="reset-font-settings"
              title={translate('settings.decoration.resetButton')}
              onPress={reset}
            />
          }
        />
      </GroupedList>
      <SaveFailedNotice shown={saveFailed} />
    </div>
  );
}
