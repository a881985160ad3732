import { useState, useSyncExternalStore, type ReactNode } from 'react';
import { useTranslation } from '../../i18n';
import { AlertDialog, Text, useTheme } from '../../kit';
import { useScreenHost } from '../../settings';
import { misleadingText, openableUrl, shownTarget } from './linkTarget';
import { openExternalLink } from './openLink';

/** The target of the link under the pointer or with the focus, for the status line. */
const pointed = {
  value: undefined as string | undefined,
  listeners: new Set<() => void>(),
  set(value: string | undefined) {
    if (pointed.value === value) return;
    pointed.value = value;
    for (const listener of pointed.listeners) listener();
  },
  subscribe(listener: () => void) {
    pointed.listeners.add(listener);
    return () => void pointed.listeners.delete(listener);
  },
};

/**
 * The line along the bottom of the window that shows where the link under the pointer or with
 * the focus leads, as a browser's status line does; keyboard users see it too. Drawn once per
 * chat view. Screen readers get the same text as each link's description.
 */
export function LinkStatusLine() {
  const { tokens } = useTheme();
  const target = useSyncExternalStore(pointed.subscribe, () => pointed.value);
  if (target === undefined) return null;
  return (
    <div
      aria-hidden
      data-link-status
      style={{
        position: 'fixed',
        left: 12,
        bottom: 12,
        maxWidth: '60vw',
        zIndex: 1100,
        padding: '4px 10px',
        borderRadius: 8,
        background: tokens.backgrounds.level2,
        boxShadow: tokens.boxShadow.tooltip,
        pointerEvents: 'none',
      }}
    >
      <Text
        textStyle="caption1"
        style={{
          display: 'block',
          overflow: 'hidden',
          textOverflow: 'ellipsis',
          whiteSpace: 'nowrap',
        }}
      >
        {target}
      </Text>
    </div>
  );
}

function textOf(children: ReactNode): string {
  if (typeof children === 'string' || typeof children === 'number') return String(children);
  if (Array.isArray(children)) return children.map(textOf).join('');
  if (children && typeof children === 'object' && 'props' in children) {
    return textOf((children.props as { children?: ReactNode }).children);
  }
  return '';
}

/**
 * A link in an agent's answer. Its target is shown before it opens (the status line and the
 * link's tooltip), it opens outside the app, a text that reads like another address asks first,
 * and a link the app does not open (another scheme, no address) stays plain text.
 */
export function AgentLink({ href, children }: { href: string | undefined; children: ReactNode }) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const { opener } = useScreenHost();
  const [asking, setAsking] = useState<string | undefined>(undefined);
  const url = openableUrl(href);
  if (url === undefined) return <span>{children}</span>;
  const target = shownTarget(url);
  const show = () => pointed.set(target);
  const hide = () => pointed.set(undefined);
  return (
    <>
      <a
        href={url}
        title={target}
        rel="noopener noreferrer"
        style={{ color: tokens.accents.brand, textDecoration: 'underline' }}
        onPointerEnter={show}
        onPointerLeave={hide}
        onFocus={show}
        onBlur={hide}
        onClick={(event) => {
          event.preventDefault();
          const claimed = misleadingText(textOf(children), url);
          if (claimed !== undefined) setAsking(claimed);
          else void openExternalLink(opener, url);
        }}
      >
        {children}
      </a>
      {asking !== undefined && (
        <AlertDialog
          visible
          title={t('chat.link.mismatchTitle')}
          // In the label colour: both addresses must be read, and the dialog's glass leaves the
          // secondary colour too faint for its small text.
          message={
            <span style={{ color: tokens.labels.primary, overflowWrap: 'anywhere' }}>
              {t('chat.link.mismatchMessage', { shown: asking, target })}
            </span>
          }
          onDismiss={() => setAsking(undefined)}
          actions={[
            { label: t('chat.link.cancel'), role: 'secondary' },
            {
              label: t('chat.link.open'),
              role: 'primary',
              onPress: () => void openExternalLink(opener, url),
            },
          ]}
        />
      )}
    </>
  );
}
