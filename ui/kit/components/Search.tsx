import { FONT_FAMILY, roundHalfUp, TEXT_SIZE_FACTORS } from '../typography/type-scale';
import { useTextScope } from '../typography/TypographySettingsProvider';
import {
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type InputHTMLAttributes,
  type ReactNode,
} from 'react';
import { Icon } from '../icons/Icon';
import { controlSpring, useReducedMotion } from '../motion/motion';
import { springTransition } from '../motion/spring';
import { withAlpha } from '../theme/color';
import { ensureStyleElement } from '../theme/shared-style';
import { useFocusRing } from '../theme/focus-ring';
import { useKitTheme } from '../theme/ThemeProvider';
import { lightTokens } from '../theme/tokens';
import { GlassSurface } from './Glass';
import { useControllable } from './use-controllable';

export type SearchShape = 'default' | 'rounded' | 'pill';
export type SearchSize = 's' | 'm' | 'xl';

const HEIGHTS: Record<SearchSize, number> = { s: 30, m: 36, xl: 48 };
/** The text's size at the "Large" text size; the others scale it like every text. */
const FONT_SIZES: Record<SearchSize, number> = { s: 13, m: 16, xl: 17 };
const EXPANDED_WIDTH = 320;

const SEARCH_STYLE_ID = 'zentrova-ui-search-styles';
// The brand green is the same in both modes, so one shared rule serves every field. The engine's
// own clear button of search inputs is hidden: the field draws its own.
const SEARCH_CSS = `[data-slot="search-input"]::selection { background: ${withAlpha(lightTokens.accents.brand, 0.3)}; }
[data-slot="search-input"]::-webkit-search-cancel-button { -webkit-appearance: none; display: none; }`;

function cornerRadius(shape: SearchShape, height: number): number {
  return shape === 'pill' ? height / 2 : shape === 'rounded' ? 16 : 8;
}

export interface SearchProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'size' | 'value' | 'defaultValue' | 'prefix' | 'style'
> {
  value?: string;
  defaultValue?: string;
  onValueChange?: (value: string) => void;
  /** The clear "X" while focused or not empty; shown by default. */
  clearButton?: boolean;
  shape?: SearchShape;
  size?: SearchSize;
  glass?: boolean;
  /** Content before the input, after the magnifier. */
  prefix?: ReactNode;
  /** Starts as a round button and springs out to its maximum width when pressed. */
  expandOnClick?: boolean;
  /**
   * Makes the field a trigger: it takes no input and a press anywhere on it runs this action. It
   * then draws its placeholder as plain text, with no input inside, so that the control wrapping
   * it is the only interactive element.
   */
  onPress?: () => void;
  /** Accessible name of the clear button. */
  clearLabel?: string;
  style?: CSSProperties;
}

export function Search({
  value,
  defaultValue = '',
  onValueChange,
  clearButton = true,
  shape = 'default',
  size = 'm',
  glass = false,
  prefix,
  expandOnClick = false,
  onPress,
  clearLabel = 'Clear',
  placeholder,
  style,
  onFocus,
  onBlur,
  ...inputProps
}: SearchProps) {
  const { tokens } = useKitTheme();
  const reduced = useReducedMotion();
  const [text, setText] = useControllable(value, defaultValue, onValueChange);
  const clearFocusRing = useFocusRing();
  const [focused, setFocused] = useState(false);
  const [expanded, setExpanded] = useState(!expandOnClick);
  const inputRef = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => ensureStyleElement(SEARCH_STYLE_ID, SEARCH_CSS), []);

  const scope = useTextScope();
  const font: CSSProperties = {
    fontFamily: FONT_FAMILY,
    fontSize: roundHalfUp(FONT_SIZES[size] * TEXT_SIZE_FACTORS[scope.textSize]),
    fontWeight: scope.bold ? 700 : 400,
  };
  const height = HEIGHTS[size];
  const radius = cornerRadius(shape, height);
  const maxWidth = style?.maxWidth ?? EXPANDED_WIDTH;
  const trigger = onPress !== undefined;
  const showClear = clearButton && !trigger && expanded && (focused || text !== '');
  const collapsed = expandOnClick && !expanded;

  return (
    <div
      data-slot="search"
      data-shape={shape}
      data-size={size}
      data-state={collapsed ? 'collapsed' : 'expanded'}
      onClick={() => {
        if (trigger) {
          onPress();
          return;
        }
        if (collapsed) {
          setExpanded(true);
          requestAnimationFrame(() => inputRef.current?.focus());
        }
      }}
      style={{
        position: 'relative',
        display: 'flex',
        alignItems: 'center',
        gap: 6,
        boxSizing: 'border-box',
        height,
        width: expandOnClick ? (expanded ? maxWidth : height) : '100%',
        transition: expandOnClick ? springTransition(reduced, ['width'], controlSpring) : undefined,
        padding: collapsed ? 0 : '0 10px',
        justifyContent: collapsed ? 'center' : undefined,
        borderRadius: collapsed ? height / 2 : radius,
        background: glass ? undefined : tokens.fillsOpaque.tertiary,
        boxShadow: focused && shape === 'pill' ? tokens.boxShadow.focusRingPrimary : undefined,
        cursor: trigger || collapsed ? 'pointer' : 'text',
        overflow: 'hidden',
        ...style,
      }}
    >
      {glass && (
        <GlassSurface
          aria-hidden
          cornerRadius={collapsed ? height / 2 : radius}
          style={{ position: 'absolute', inset: 0 }}
        />
      )}
      <Icon
        name="Search"
        size={14}
        color={tokens.labels.secondary}
        style={{ position: 'relative', flexShrink: 0 }}
      />
      {!collapsed && prefix}
      {!collapsed && trigger && (
        <span
          data-slot="search-placeholder"
          style={{
            position: 'relative',
            flex: 1,
            minWidth: 0,
            overflow: 'hidden',
            whiteSpace: 'nowrap',
            textOverflow: 'ellipsis',
            ...font,
            // The secondary label colour: a readable text, not only a hint inside an input.
            color: tokens.labels.secondary,
          }}
        >
          {placeholder}
        </span>
      )}
      {!collapsed && !trigger && (
        <input
          ref={inputRef}
          type="search"
          data-slot="search-input"
          value={text}
          placeholder={placeholder}
          onChange={(event) => setText(event.target.value)}
          onFocus={(event) => {
            setFocused(true);
            onFocus?.(event);
          }}
          onBlur={(event) => {
            setFocused(false);
            if (expandOnClick && event.target.value === '') {
              setExpanded(false);
            }
            onBlur?.(event);
          }}
          style={{
            position: 'relative',
            flex: 1,
            minWidth: 0,
            height: '100%',
            padding: 0,
            border: 'none',
            outline: 'none',
            background: 'transparent',
            ...font,
            color: tokens.labels.primary,
            caretColor: tokens.accents.brand,
            cursor: 'text',
            appearance: 'none',
            WebkitAppearance: 'none',
          }}
          {...inputProps}
        />
      )}
      {showClear && (
        <button
          type="button"
          aria-label={clearLabel}
          data-slot="search-clear"
          className={clearFocusRing.className}
          // Keeps the focus in the input so that the field does not collapse under the press.
          onPointerDown={(event) => event.preventDefault()}
          onClick={(event) => {
            event.stopPropagation();
            setText('');
            inputRef.current?.focus();
          }}
          style={{
            position: 'relative',
            display: 'inline-flex',
            padding: 0,
            border: 'none',
            background: 'transparent',
            cursor: 'pointer',
            flexShrink: 0,
            ...clearFocusRing.style,
          }}
        >
          <Icon name="X" size={14} color={tokens.labels.tertiary} />
        </button>
      )}
    </div>
  );
}
