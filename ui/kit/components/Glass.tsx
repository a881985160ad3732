import type { CSSProperties, HTMLAttributes } from 'react';
import { backdropFiltersDrawn } from '../theme/backdrop';
import { elevationShadow } from '../theme/elevation';
import { useKitTheme } from '../theme/ThemeProvider';
import { glassLook, type GlassEffect, type GlassMaterial } from './glass-style';

export interface GlassSurfaceProps extends HTMLAttributes<HTMLDivElement> {
  material?: GlassMaterial;
  effect?: GlassEffect;
  /** Corner radius in px; 28 by default. */
  cornerRadius?: number;
}

/** A tinted, bordered box that blurs and saturates what lies behind it. */
export function GlassSurface({
  material = 'regular',
  effect = 'regular',
  cornerRadius = 28,
  style,
  ...props
}: GlassSurfaceProps) {
  const { mode, tokens } = useKitTheme();
  const look = glassLook(
    material,
    effect,
    mode,
    backdropFiltersDrawn() ? undefined : tokens.backgrounds.level1,
  );
  return (
    <div
      data-slot="glass-surface"
      data-material={material}
      data-effect={effect}
      style={{
        boxSizing: 'border-box',
        border: look.border,
        background: look.background,
        backdropFilter: look.backdropFilter,
        WebkitBackdropFilter: look.backdropFilter,
        boxShadow: tokens.boxShadow.glass,
        borderRadius: cornerRadius,
        overflow: 'hidden',
        ...style,
      }}
      {...props}
    />
  );
}

export interface GlassPanelProps extends HTMLAttributes<HTMLDivElement> {
  /** Glass (default) or a plain level-2 background. */
  glass?: boolean;
  shadow?: boolean;
  cornerRadius?: number;
  material?: GlassMaterial;
  effect?: GlassEffect;
  /** Style of the inner content box. */
  innerStyle?: CSSProperties;
}

/**
 * A panel: the glass surface drawn beneath its content (or a plain background), with the level-2
 * elevation and visible overflow when it casts a shadow.
 */
export function GlassPanel({
  glass = true,
  shadow = true,
  cornerRadius = 28,
  material,
  effect,
  innerStyle,
  style,
  children,
  ...props
}: GlassPanelProps) {
  const { mode, tokens } = useKitTheme();
  return (
    <div
      data-slot="glass-panel"
      data-glass={glass ? 'glass' : 'plain'}
      style={{
        position: 'relative',
        borderRadius: cornerRadius,
        boxShadow: shadow ? elevationShadow(mode, 'level2') : undefined,
        overflow: shadow ? 'visible' : 'hidden',
        background: glass ? undefined : tokens.backgrounds.level2,
        ...style,
      }}
      {...props}
    >
      {glass && (
        <GlassSurface
          aria-hidden
          material={material}
          effect={effect}
          cornerRadius={cornerRadius}
          style={{ position: 'absolute', inset: 0 }}
        />
      )}
      <div
        style={{
          position: 'relative',
          borderRadius: cornerRadius,
          height: '100%',
          boxSizing: 'border-box',
          ...innerStyle,
        }}
      >
        {children}
      </div>
    </div>
  );
}
