import { useEffect, useState, type HTMLAttributes, type ReactNode } from 'react';
import { elevationShadow } from '../theme/elevation';
import { surfaceColors } from '../theme/surfaces';
import { useKitTheme } from '../theme/ThemeProvider';
import { useLoadedImage } from './image-loader';

export type AvatarSize =
  'xxxs' | 'xxs' | 'xss' | 'xs' | 's' | 'm' | 'ml' | 'l' | 'xl' | 'xxl' | 'auto';
export type AvatarShape = 'round' | 'square';

export const AVATAR_SIZES: Record<AvatarSize, number> = {
  xxxs: 20,
  xxs: 24,
  xss: 28,
  xs: 32,
  s: 36,
  m: 40,
  ml: 48,
  l: 52,
  xl: 68,
  xxl: 96,
  auto: 40,
};

const SQUARE_RADIUS = 12;

export interface AvatarProps extends HTMLAttributes<HTMLDivElement> {
  size?: AvatarSize;
  shape?: AvatarShape;
  /** Casts the level-2 elevation. */
  shadow?: boolean;
  /** The slot's background; the secondary opaque fill by default. */
  background?: string;
  children?: ReactNode;
}

/** A round (or 12 px-cornered square) slot of a fixed size holding a picture or an icon. */
export function Avatar({
  size = 'm',
  shape = 'round',
  shadow = false,
  background,
  style,
  children,
  ...props
}: AvatarProps) {
  const { mode, tokens } = useKitTheme();
  const px = AVATAR_SIZES[size];
  return (
    <div
      data-slot="avatar"
      data-size={size}
      data-shape={shape}
      style={{
        position: 'relative',
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        flexShrink: 0,
        width: px,
        height: px,
        borderRadius: shape === 'round' ? '50%' : SQUARE_RADIUS,
        overflow: 'hidden',
        background: background ?? tokens.fillsOpaque.secondary,
        boxShadow: shadow ? elevationShadow(mode, 'level2') : undefined,
        ...style,
      }}
      {...props}
    >
      {children}
    </div>
  );
}

export interface AgentAvatarProps extends Omit<AvatarProps, 'children'> {
  /** The picture: the agent's own image or the art its screen chose for it. */
  imageUrl?: string;
  /** Drawn instead when `imageUrl` cannot be loaded (for example a generic art for a broken logo). */
  fallbackImageUrl?: string;
  /** Shown when there is no image, or it cannot be loaded. */
  children?: ReactNode;
}

/** An agent's avatar: its picture over a dark gradient, at a fixed size whether it loads or not. */
export function AgentAvatar({
  imageUrl,
  fallbackImageUrl,
  background,
  children,
  ...props
}: AgentAvatarProps) {
  // An image that cannot be loaded gives way to the fallback, and that to the bare backdrop, rather
  // than a broken-image glyph.
  const [failed, setFailed] = useState<readonly string[]>([]);
  const source = [imageUrl, fallbackImageUrl].find(
    (candidate): candidate is string => !!candidate && !failed.includes(candidate),
  );
  const loaded = useLoadedImage(source);
  useEffect(() => {
    if (loaded.failed && source) setFailed((current) => [...current, source]);
  }, [loaded.failed, source]);
  const showImage = loaded.src !== undefined && source !== undefined;
  return (
    <Avatar
      background={background ?? surfaceColors.agentAvatarBackdrop}
      {...props}
      data-slot="agent-avatar"
    >
      {showImage ? (
        <img
          key={source}
          src={loaded.src}
          onError={() => setFailed((current) => [...current, source])}
          alt=""
          loading="lazy"
          // Decoded off the frame that first shows it: a page of avatars paints at once, each
          // picture joining its fixed slot when ready.
          decoding="async"
          draggable={false}
          style={{ width: '100%', height: '100%', objectFit: 'contain', display: 'block' }}
        />
      ) : (
        children
      )}
    </Avatar>
  );
}
