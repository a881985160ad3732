import { FONT_FAMILY } from '../typography/type-scale';
import type { HTMLAttributes, ReactNode } from 'react';
import { useKitTheme } from '../theme/ThemeProvider';
import { Text } from './Text';

export interface BubbleLink {
  label: string;
  href?: string;
  onPress?: () => void;
}

export interface BubbleThumbnail {
  id: string;
  src: string;
  alt?: string;
  /** Shows the remove button; runs when it is pressed. */
  onRemove?: () => void;
  removeLabel?: string;
}

export interface MessageBubbleProps extends HTMLAttributes<HTMLDivElement> {
  role?: 'user' | 'assistant';
  /** A line above the body. */
  header?: ReactNode;
  links?: readonly BubbleLink[];
  thumbnails?: readonly BubbleThumbnail[];
  children?: ReactNode;
}

const THUMBNAIL = 56;

/** A message in a conversation: the user's on the tertiary fill, the assistant's bare. */
export function MessageBubble({
  role = 'assistant',
  header,
  links,
  thumbnails,
  children,
  style,
  ...props
}: MessageBubbleProps) {
  const { tokens } = useKitTheme();
  return (
    <div
      data-slot="message-bubble"
      data-role={role}
      style={{
        boxSizing: 'border-box',
        maxWidth: '100%',
        padding: '4px 8px',
        borderRadius: 18,
        background: role === 'user' ? tokens.fillsOpaque.tertiary : 'transparent',
        display: 'flex',
        flexDirection: 'column',
        gap: 4,
        ...style,
      }}
      {...props}
    >
      {header !== undefined && (
        <Text textStyle="caption2" color="secondary">
          {header}
        </Text>
      )}
      {thumbnails && thumbnails.length > 0 && (
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 6, paddingTop: 4 }}>
          {thumbnails.map((thumbnail) => (
            <div
              key={thumbnail.id}
              style={{ position: 'relative', width: THUMBNAIL, height: THUMBNAIL }}
            >
              <img
                src={thumbnail.src}
                alt={thumbnail.alt ?? ''}
                style={{
                  width: '100%',
                  height: '100%',
                  objectFit: 'cover',
                  borderRadius: 10,
                  display: 'block',
                }}
              />
              {thumbnail.onRemove && (
                <button
                  type="button"
                  aria-label={thumbnail.removeLabel}
                  onClick={thumbnail.onRemove}
                  style={{
                    position: 'absolute',
                    top: -6,
                    right: -6,
                    width: 24,
                    height: 24,
                    padding: 0,
                    border: 'none',
                    borderRadius: 12,
                    background: tokens.overlay,
                    color: tokens.labels.white,
                    fontFamily: FONT_FAMILY,
                    fontSize: 12,
                    lineHeight: '24px',
                    cursor: 'pointer',
                  }}
                >
                  ✕
                </button>
              )}
            </div>
          ))}
        </div>
      )}
      {children !== undefined && (
        <Text
          textStyle="footnote"
          selectable
          style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}
        >
          {children}
        </Text>
      )}
      {links?.map((link, index) => (
        <Text
          key={`${index}-${link.label}`}
          as={link.href ? 'a' : 'button'}
          textStyle="body"
          color="inherit"
          href={link.href}
          target={link.href ? '_blank' : undefined}
          rel={link.href ? 'noreferrer' : undefined}
          onClick={link.onPress}
          style={{
            color: tokens.accents.brand,
            textDecoration: 'none',
            background: 'none',
            border: 'none',
            padding: 0,
            textAlign: 'left',
            cursor: 'pointer',
          }}
        >
          {link.label}
        </Text>
      ))}
    </div>
  );
}
