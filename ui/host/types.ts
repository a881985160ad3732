/**
 * What the page may ask of its host, as types only. The composition root (`ui/shell/root`) gets
 * the one `Host` object from `ui/host` (the desktop host's, or the plain browser's for development)
 * and hands it, or the facilities each layer needs, down through the services. Every other layer
 * may import this module and no other of `ui/host` (`eslint.config.js`), and only with
 * `import type`: it names what a host offers without reaching any implementation, so no module
 * below the root can pick a transport or ask which host it runs in.
 */

export type JsonValue =
  null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

/**
 * Why a host call failed, a closed set to branch on; the error's message keeps the host's words
 * for people. `unavailable`: the page runs without the desktop host; `invalid_reply`: the host
 * answered with something its command does not answer (the message names the command).
 */
export type HostErrorCode =
  | 'failed'
  | 'not_found'
  | 'not_permitted'
  | 'invalid_args'
  | 'not_picked'
  | 'too_large'
  | 'timed_out'
  | 'cancelled'
  | 'io'
  | 'network'
  | 'unavailable'
  | 'invalid_reply';

/** A failed host call: an Error with the command's name and the failure's code. */
export interface HostFailure extends Error {
  readonly command: string;
  readonly code: HostErrorCode;
}

/** Ends a subscription. */
export type Unsubscribe = () => void;

// ---- The app itself -------------------------------------------------------------------------

export interface AppInfo {
  name: string;
  version: string;
  identifier: string;
}

export interface OsInfo {
  platform: string;
  type: string;
  family: string;
  version: string;
  arch: string;
  /** BCP 47 tag ("ru-RU"), or null when the system names none. */
  locale: string | null;
  exeExtension: string;
}

export interface AppFacility {
  /** Tells the host the interface is on screen (it closes the splash window); nothing in a browser. */
  ready(): Promise<void>;
  /** Asks for a tactile pulse; desktops have none, so it only resolves. */
  hapticFeedback(): Promise<void>;
  /** The application's name, version and identifier; null in a browser. */
  info(): Promise<AppInfo | null>;
  /** Facts about the operating system; null in a browser. */
  osInfo(): Promise<OsInfo | null>;
}

// ---- Key-value store ------------------------------------------------------------------------

export interface StoreOptions {
  /** true (default): save shortly after each change; a number: after that many ms; false: never. */
  autoSave?: boolean | number;
}

/** A named JSON file in the app's per-user data folder, held by the host. */
export interface HostStore {
  readonly path: string;
  /** The value under `key`, or undefined when the key is absent. */
  get<T extends JsonValue = JsonValue>(key: string): Promise<T | undefined>;
  set(key: string, value: JsonValue): Promise<void>;
  has(key: string): Promise<boolean>;
  /** Removes the key; resolves to whether it existed. */
  delete(key: string): Promise<boolean>;
  clear(): Promise<void>;
  reset(): Promise<void>;
  keys(): Promise<string[]>;
  values(): Promise<JsonValue[]>;
  entries(): Promise<[string, JsonValue][]>;
  length(): Promise<number>;
  /** Re-reads the file from disk, dropping changes not yet saved. */
  reload(): Promise<void>;
  /** Writes the file now (temporary file, fsync, rename). */
  save(): Promise<void>;
}

export interface StoreFacility {
  /**
   * Opens the named store (loading its file if it exists). Opening the same name twice gives
   * handles onto the same store. A browser has none: it rejects with the code `unavailable`, so
   * the caller chooses its own fallback.
   */
  open(path: string, options?: StoreOptions): Promise<HostStore>;
}

/** The operating system's per-user data protection (for the token record). */
export interface ProtectionFacility {
  /** Encrypts `text` with a per-user key; printable Base64. A browser rejects (`unavailable`). */
  protect(text: string): Promise<string>;
  /** Reverses `protect`; rejects when the value was changed, or made by another user or key. */
  unprotect(data: string): Promise<string>;
}

// ---- HTTP -----------------------------------------------------------------------------------

export type HeaderPairs = [string, string][];

export interface HostFetchRequest {
  url: string;
  method?: string;
  headers?: HeaderPairs;
  /** Raw bytes, or text sent as UTF-8. */
  body?: Uint8Array | string;
  connectTimeoutMs?: number;
  /** 0 returns redirect answers as they are. */
  maxRedirections?: number;
  signal?: AbortSignal;
}

export interface HostResponseHead {
  status: number;
  statusText: string;
  /** The URL after redirects. */
  url: string;
  /** In arrival order, names in lower case. */
  headers: HeaderPairs;
}

export interface HostFetchResponse extends HostResponseHead {
  body: Uint8Array;
}

/** A started request whose body is read chunk by chunk. */
export interface HostResponseStream extends HostResponseHead {
  readonly requestId: string;
  /** The next chunk, or null once the body has ended. */
  readChunk(): Promise<Uint8Array | null>;
  /** Stops the transfer; later reads reject with the code `cancelled`. */
  cancel(): Promise<void>;
}

export interface HostFetchInit {
  method: string;
  headers: HeaderPairs;
  body?: BodyInit | null;
  signal?: AbortSignal;
  /** Connect time-out in milliseconds. */
  connectTimeout?: number;
  maxRedirections?: number;
}

/**
 * The host's native HTTP client: requests leave from the desktop process (no CORS, no web-view
 * cookies), only to http: and https: URLs. A browser has none (`Host.http` is undefined there).
 */
export interface HttpFacility {
  /** Sends the request and resolves once the response head is in; the body stays in the host. */
  start(request: HostFetchRequest): Promise<HostResponseStream>;
  /** Sends the request and reads the whole body. */
  fetch(request: HostFetchRequest): Promise<HostFetchResponse>;
  /** A fetch that answers with a standard `Response` whose body streams from the host. */
  fetchAsResponse(url: string, init: HostFetchInit): Promise<Response>;
  /**
   * The image at the http(s) `url` as bytes, for the page to show as a blob: URL: no cookies, token
   * or referrer go along, only image types are taken, and at most 10 MiB. It rejects with a text
   * for the log (screens show their own).
   */
  fetchImage(url: string, signal?: AbortSignal): Promise<Blob>;
}

// ---- Dialogs, opener, files -----------------------------------------------------------------

export interface FileFilter {
  name: string;
  /** Without the dot: ["png", "jpg"]. */
  extensions: string[];
}

export interface FileDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

/** A yes/no question before an action. */
export interface Confirmation {
  title: string;
  message: string;
  okLabel: string;
  cancelLabel: string;
  /** A destructive action asks with the warning kind. */
  destructive?: boolean;
}

/**
 * Native file and message dialogs. Only files can be picked, never folders. In a browser the
 * pickers return nothing, `message` does nothing and `ask`/`confirm` answer no; `askConfirmation`
 * and `tell` use the browser's own confirm and alert there.
 */
export interface DialogFacility {
  /** Lets the user pick several files; the chosen paths, or [] when cancelled. */
  openFiles(options?: FileDialogOptions): Promise<string[]>;
  /** Lets the user pick one file; its path, or null when cancelled. */
  openFile(options?: FileDialogOptions): Promise<string | null>;
  /** Asks where to save; the chosen path, or null when cancelled. */
  saveFile(options?: FileDialogOptions): Promise<string | null>;
  /** Shows a message with one button. */
  message(text: string, options?: MessageOptions): Promise<void>;
  /** Yes/No question (labels default to "Yes" and "No"); true for yes. */
  ask(text: string, options?: MessageOptions): Promise<boolean>;
  /** OK/Cancel question (labels default to "OK" and "Cancel"); true for OK. */
  confirm(text: string, options?: MessageOptions): Promise<boolean>;
  /**
   * Asks the user to confirm an action: the native OK/Cancel dialog (warning kind when
   * destructive), in a browser its confirmation ("title", a blank line, "message"); no when
   * neither can ask.
   */
  askConfirmation(request: Confirmation): Promise<boolean>;
  /** Tells the user something that needs no answer: the native message dialog, else an alert. */
  tell(text: string, title?: string): Promise<void>;
}

/**
 * Opening things with the system's default handlers. In a browser `openUrl` opens a new tab
 * without opener or referrer, and opening or revealing local files does nothing.
 */
export interface OpenerFacility {
  /** Only mailto:, tel:, http: and https: URLs. */
  openUrl(url: string): Promise<void>;
  /** A file the user picked (a path or file: URL), with its default application. */
  openPath(path: string): Promise<void>;
  /** Shows a picked file in the file manager. */
  revealItem(path: string): Promise<void>;
}

/** Local files the user picked, read through the host; a browser has none (reads answer null). */
export interface FilesFacility {
  /**
   * The Base64 text of the file at `path` as its parts in file order, each passed through `take`
   * as it arrives; an empty file gives one empty part. Null in a browser; rejects when a part
   * cannot be read.
   */
  readBase64Parts<T = string>(
    path: string,
    take?: (part: string) => T | Promise<T>,
  ): Promise<T[] | null>;
}

// ---- Window ---------------------------------------------------------------------------------

export interface PhysicalSize {
  width: number;
  height: number;
}

export type WindowTheme = 'light' | 'dark';

/**
 * Elements with this attribute set to "true" move the window when dragged (the window facility's
 * `installDragRegions` listens for them; the markup that sets it types its name with this).
 */
export type DragRegionAttribute = 'data-desktop-drag-region';

/**
 * The desktop window that shows this page. In a browser the queries answer from the page itself
 * (never in full screen, never maximised) and the actions do nothing.
 */
export interface WindowFacility {
  /** Physical pixels. */
  innerSize(): Promise<PhysicalSize>;
  scaleFactor(): Promise<number>;
  isFullscreen(): Promise<boolean>;
  isMaximized(): Promise<boolean>;
  isVisible(): Promise<boolean>;
  title(): Promise<string>;
  theme(): Promise<WindowTheme>;
  close(): Promise<void>;
  minimize(): Promise<void>;
  maximize(): Promise<void>;
  unmaximize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  startDragging(): Promise<void>;
  /** Logical pixels; the window keeps its minimum size. */
  setSize(width: number, height: number): Promise<void>;
  setFullscreen(fullscreen: boolean): Promise<void>;
  /** Calls `handler` after each change of the window's size (physical px). */
  onResized(handler: (size: PhysicalSize) => void): Unsubscribe;
  /**
   * Makes every element marked `data-desktop-drag-region="true"` move the window on a press of
   * the primary button; returns the function that removes the listener. A browser installs none.
   */
  installDragRegions(root?: Document): Unsubscribe;
}

// ---- Sign-in and notifications --------------------------------------------------------------

/** URLs of the app's own scheme handed over by the operating system. A browser has none. */
export interface DeepLinkFacility {
  /** The URLs so far ([] before any). */
  current(): Promise<string[]>;
  /** Calls `handler` with the URL list of each new deep link. */
  onNew(handler: (urls: string[]) => void): Unsubscribe;
}

/**
 * The host's one-shot loopback receiver for the sign-in redirect. `begin` resolves once it
 * listens on the redirect URI's port; exactly one event follows (the callback URL, or an error
 * text). `cancel` ends the receiver this window started. A browser has none (`begin` rejects).
 */
export interface LoopbackFacility {
  begin(redirectUri: string, state: string): Promise<void>;
  cancel(): Promise<void>;
  onCallback(handler: (callbackUrl: string) => void): Unsubscribe;
  onError(handler: (message: string) => void): Unsubscribe;
}

export interface DesktopNotification {
  title: string;
  body: string;
  /** The app route to open when the user activates the notification. */
  path: string;
}

export interface NotificationFacility {
  /** Shows a desktop notification; false in a browser (nothing to show it with). */
  show(notification: DesktopNotification): Promise<boolean>;
  /** Calls `handler` with the route of each notification the user activates. */
  onActivated(handler: (path: string) => void): Unsubscribe;
}

// ---- The host -------------------------------------------------------------------------------

/** The one object through which the page reaches its host. */
export interface Host {
  /** Which host this is: the desktop app's, or a plain browser's (`make dev`). */
  readonly kind: 'desktop' | 'browser';
  readonly app: AppFacility;
  readonly store: StoreFacility;
  readonly protection: ProtectionFacility;
  /** The native HTTP client; undefined in a browser, where the page's own fetch is used. */
  readonly http: HttpFacility | undefined;
  readonly dialog: DialogFacility;
  readonly opener: OpenerFacility;
  readonly files: FilesFacility;
  readonly window: WindowFacility;
  readonly deepLinks: DeepLinkFacility;
  readonly loopback: LoopbackFacility;
  readonly notifications: NotificationFacility;
}
