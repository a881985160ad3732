/**
 * The host of a plain browser (`make dev`, and any page opened outside the desktop app): what a
 * browser can do itself it does (opening a URL in a new tab, asking with its own confirm, the
 * page's own size and colour scheme); what only the desktop host can do answers "nothing" (no
 * files, no dialogs, no notifications, no deep links) or, where the caller must choose a fallback
 * of its own (the store, data protection, the sign-in receiver), rejects with the code
 * `unavailable`. No host command is ever sent.
 */
import { HostError } from './errors';
import type { Host } from './types';

/** What a call rejects with where there is no desktop host. */
function unavailable(command: string): HostError {
  return new HostError(
    command,
    'unavailable',
    `Host command "${command}" is not available outside the desktop app`,
  );
}

const nothing = async () => undefined;
const noSubscription = () => () => {};
const refuse = (command: string) => async (): Promise<never> => {
  throw unavailable(command);
};

function pageRatio(): number {
  return typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1;
}

export function createBrowserHost(): Host {
  return {
    kind: 'browser',
    app: {
      ready: nothing,
      hapticFeedback: nothing,
      info: async () => null,
      osInfo: async () => null,
    },
    store: { open: refuse('store.load') },
    protection: {
      protect: refuse('protection.protect'),
      unprotect: refuse('protection.unprotect'),
    },
    http: undefined,
    dialog: {
      openFiles: async () => [],
      openFile: async () => null,
      saveFile: async () => null,
      message: nothing,
      ask: async () => false,
      confirm: async () => false,
      async askConfirmation({ title, message }) {
        if (typeof window === 'undefined' || typeof window.confirm !== 'function') return false;
        return window.confirm(`${title}\n\n${message}`);
      },
      async tell(text) {
        if (typeof window !== 'undefined' && typeof window.alert === 'function') window.alert(text);
      },
    },
    opener: {
      async openUrl(url) {
        window.open(url, '_blank', 'noopener,noreferrer');
      },
      openPath: nothing,
      revealItem: nothing,
    },
    files: { readBase64Parts: async () => null },
    window: {
      innerSize: async () => ({
        width: Math.round(window.innerWidth * pageRatio()),
        height: Math.round(window.innerHeight * pageRatio()),
      }),
      scaleFactor: async () => pageRatio(),
      isFullscreen: async () => false,
      isMaximized: async () => false,
      isVisible: async () => document.visibilityState === 'visible',
      title: async () => document.title,
      theme: async () =>
        typeof matchMedia === 'function' && matchMedia('(prefers-color-scheme: dark)').matches
          ? 'dark'
          : 'light',
      close: nothing,
      minimize: nothing,
      maximize: nothing,
      unmaximize: nothing,
      toggleMaximize: nothing,
      startDragging: nothing,
      setSize: nothing,
      setFullscreen: nothing,
      onResized: noSubscription,
      installDragRegions: noSubscription,
    },
    deepLinks: { current: async () => [], onNew: noSubscription },
    loopback: {
      begin: refuse('oauth_begin_loopback'),
      cancel: refuse('oauth_cancel_loopback'),
      onCallback: noSubscription,
      onError: noSubscription,
    },
    notifications: { show: async () => false, onActivated: noSubscription },
  };
}
