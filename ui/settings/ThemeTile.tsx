/**
 * A theme tile of the decoration screen: a card drawn entirely in its own mode (three message
 * bubbles on that mode's level-1 background) with the mode's name below. The whole tile is the
 * press target; it is disabled while the theme follows the system.
 */
import { MessageBubble, Text, ThemeProvider, useFocusRing, useTheme, type ThemeMode } from '../kit';
import { translate } from '../i18n';

export interface ThemeTileProps {
  mode: ThemeMode;
  selected: boolean;
  disabled: boolean;
  onChoose: (mode: ThemeMode) => void;
}

function PreviewCard({ selected }: { selected: boolean }) {
  // Inside the tile's own provider: these tokens are the tile's mode, not the interface's.
  const { tokens } = useTheme();
  return (
    <div
      data-testid="theme-preview"
      style={{
        width: 130,
        boxSizing: 'border-box',
        padding: 10,
        borderRadius: 16,
        background: tokens.backgrounds.level1,
        boxShadow: selected ? tokens.boxShadow.focusRingPrimary : tokens.boxShadow.level1,
        display: 'flex',
        flexDirection: 'column',
        gap: 4,
        pointerEvents: 'none',
      }}
    >
      <MessageBubble role="user" style={{ alignSelf: 'flex-end' }}>
        <Text textStyle="footnote">{translate('settings.decoration.themePreview.first')}</Text>
      </MessageBubble>
      <MessageBubble role="assistant" style={{ alignSelf: 'flex-start' }}>
        <Text textStyle="footnote">{translate('settings.decoration.themePreview.second')}</Text>
      </MessageBubble>
      <MessageBubble role="user" style={{ alignSelf: 'flex-end' }}>
        <Text textStyle="footnote">{translate('settings.decoration.themePreview.third')}</Text>
      </MessageBubble>
    </div>
  );
}

export function ThemeTile({ mode, selected, disabled, onChoose }: ThemeTileProps) {
  const label =
    mode === 'light'
      ? translate('settings.decoration.decorationItems.light')
      : translate('settings.decoration.decorationItems.dark');
  const focusRing = useFocusRing();
  return (
    <button
      className={focusRing.className}
      type="button"
      name={`theme-${mode}`}
      aria-pressed={selected}
      aria-label={label}
      disabled={disabled}
      onClick={() => onChoose(mode)}
      style={{
        ...focusRing.style,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 8,
        padding: 0,
        border: 'none',
        background: 'transparent',
        borderRadius: 18,
        opacity: disabled ? 0.5 : 1,
        cursor: disabled ? 'not-allowed' : 'pointer',
      }}
    >
      <div style={{ borderRadius: 18 }}>
        <ThemeProvider preference={mode}>
          <PreviewCard selected={selected} />
        </ThemeProvider>
      </div>
      <Text textStyle="footnote" color={selected ? 'label' : 'secondary'}>
        {label}
      </Text>
    </button>
  );
}
