/**
 * Files attached to chat messages. An attachment is a local path with a name and a kind; the file
 * is read through the host each time it is previewed or sent, never kept. Every host facility
 * comes in as an argument (the root passes the host's facilities); outside the desktop host those
 * answer "nothing", so pickers give no files, previews are empty and reads give nothing.
 */
import { base64ToBytes } from '../encoding/base64';
import type { ChatMessage, MessageAttachment } from './message';
import type { AttachmentContent } from './exchange/request';

export type AttachmentKind = 'image' | 'file';

/** An attachment in the chat input, before it is sent. */
export interface InputAttachment {
  id: string;
  name: string;
  kind: AttachmentKind;
  /** Thumbnail URL ("blob:" or a local-file URL), possibly empty. */
  previewUrl: string;
  /** The path as the picker gave it. */
  sourcePath: string;
}

export interface AttachmentHost {
  /** The host's file dialog for several files; [] when cancelled or outside the host. */
  pickFiles(): Promise<string[]>;
  /**
   * The Base64 text of a local file in parts, each passed through `take` as it arrives (the parts
   * in order are the whole text); null outside the host; rejects when the file cannot be read.
   */
  readFileBase64Parts<T>(path: string, take: (part: string) => T | Promise<T>): Promise<T[] | null>;
  /** Opens a local file (a file: URL) with its default application. */
  openPath(url: string): Promise<void>;
  createObjectUrl?(blob: Blob): string;
  revokeObjectUrl?(url: string): void;
  randomUuid?(): string;
}

const IMAGE_ENDINGS = ['.jpg', '.jpeg', '.png', '.gif', '.webp', '.bmp', '.heic', '.avif'];
const MIME_TYPES: [string[], string][] = [
  [['.pdf'], 'application/pdf'],
  [['.txt'], 'text/plain'],
  [['.json'], 'application/json'],
  [['.png'], 'image/png'],
  [['.jpg', '.jpeg'], 'image/jpeg'],
  [['.gif'], 'image/gif'],
  [['.webp'], 'image/webp'],
  [['.bmp'], 'image/bmp'],
  [['.heic'], 'image/heic'],
  [['.avif'], 'image/avif'],
];

export function attachmentKind(name: string): AttachmentKind {
  const lower = name.toLowerCase();
  return IMAGE_ENDINGS.some((ending) => lower.endsWith(ending)) ? 'image' : 'file';
}

export function mimeTypeOf(name: string): string {
  const lower = name.toLowerCase();
  for (const [endings, type] of MIME_TYPES) {
    if (endings.some((ending) => lower.endsWith(ending))) return type;
  }
  return 'application/octet-stream';
}

/** The last path segment ("\" counts as "/"), or the whole path when there is none. */
export function fileNameOf(path: string): string {
  const segments = path.replaceAll('\\', '/').split('/');
  return segments[segments.length - 1] || path;
}

/**
 * A path for reading: trimmed; a "file:" URL becomes its percent-decoded path, and a Windows
 * drive path "/C:/..." loses its leading slash. A URL that does not parse stays as the text.
 */
export function normalizeLocalPath(path: string): string {
  const trimmed = path.trim();
  if (!trimmed.startsWith('file:')) return trimmed;
  try {
    const decoded = decodeURIComponent(new URL(trimmed).pathname);
    return /^\/[A-Za-z]:\//.test(decoded) ? decoded.slice(1) : decoded;
  } catch {
    return trimmed;
  }
}

/** The file: URL of a local path ("\" becomes "/"); a "file:" URL stays as it is. */
export function localFileUrl(path: string): string {
  if (path.startsWith('file:')) return path;
  const slashed = path.replaceAll('\\', '/');
  return slashed.startsWith('/') ? `file://${slashed}` : `file:///${slashed}`;
}

/**
 * Runs `step` in a task of its own, after what the page has queued meanwhile (input, timers,
 * painting, more answers from the host): several parts arriving together are then not all turned
 * into Blobs in one task. A message to itself, since nested 0 ms timers wait at least 4 ms each.
 */
function inOwnTask<T>(step: () => T): Promise<T> {
  return new Promise((resolve, reject) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      try {
        resolve(step());
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    };
    channel.port2.postMessage(null);
  });
}

export interface Attachments {
  pickAttachments(): Promise<InputAttachment[]>;
  readAttachmentForA2a(path: string, name: string): Promise<AttachmentContent | undefined>;
  readLocalFileAsObjectUrl(path: string, name: string): Promise<string>;
  releasePreviewUrl(url: string): void;
  openLocalFile(path: string): Promise<void>;
  toInputAttachments(attachments: readonly MessageAttachment[]): InputAttachment[];
}

export function createAttachments(host: AttachmentHost): Attachments {
  const uuid = host.randomUuid ?? (() => crypto.randomUUID());
  const createObjectUrl = host.createObjectUrl ?? ((blob: Blob) => URL.createObjectURL(blob));
  const revokeObjectUrl = host.revokeObjectUrl ?? ((url: string) => URL.revokeObjectURL(url));

  // Each part is decoded into a Blob of its own as it arrives, in a task of its own, so the page
  // never holds the whole text or turns all of it into bytes in one step; the Blob of the file
  // refers to the parts' ones.
  async function readLocalFileAsObjectUrl(path: string, name: string): Promise<string> {
    const parts = await host.readFileBase64Parts(normalizeLocalPath(path), (part) =>
      inOwnTask(() => new Blob([base64ToBytes(part) as BlobPart])),
    );
    if (parts === null) return '';
    return createObjectUrl(new Blob(parts, { type: mimeTypeOf(name) }));
  }

  return {
    async pickAttachments() {
      const paths = await host.pickFiles();
      return Promise.all(
        paths.map(async (path): Promise<InputAttachment> => {
          const name = fileNameOf(path);
          const kind = attachmentKind(name);
          let previewUrl = localFileUrl(normalizeLocalPath(path));
          if (kind === 'image') {
            try {
              previewUrl = (await readLocalFileAsObjectUrl(path, name)) || previewUrl;
            } catch {
              // Keep the local-file URL; the tile shows the paperclip when that does not load.
            }
          }
          return { id: uuid(), name, kind, previewUrl, sourcePath: path };
        }),
      );
    },

    // Each part becomes a Blob of its text as it arrives, in a task of its own, while the next
    // parts are on the way: the request body then only refers to them (exchange/fileTexts.ts).
    async readAttachmentForA2a(path, name) {
      try {
        const base64Parts = await host.readFileBase64Parts(normalizeLocalPath(path), (part) =>
          inOwnTask(() => new Blob([part])),
        );
        return base64Parts === null ? undefined : { base64Parts, mimeType: mimeTypeOf(name) };
      } catch {
        return undefined;
      }
    },

    readLocalFileAsObjectUrl,

    releasePreviewUrl(url) {
      if (url.startsWith('blob:')) revokeObjectUrl(url);
    },

    async openLocalFile(path) {
      try {
        await host.openPath(localFileUrl(path));
      } catch {
        // Nothing to tell: the system had no application for it.
      }
    },

    toInputAttachments(attachments) {
      return attachments.map((attachment) => ({
        id: uuid(),
        name: attachment.name,
        kind: attachment.kind,
        previewUrl: '',
        sourcePath: attachment.localPath,
      }));
    },
  };
}

/**
 * Marks the attachments of message `messageId` whose files could not be read at send time (by
 * name), so their tiles say the file was not sent; the others lose a stale mark. Returns the same
 * list when nothing changes.
 */
export function markUnreadableAttachments(
  messages: ChatMessage[],
  messageId: string,
  unreadableNames: readonly string[],
): ChatMessage[] {
  const unreadable = new Set(unreadableNames);
  let changed = false;
  const result = messages.map((message) => {
    const attachments = message.metadata?.zentrova?.attachments;
    if (message.id !== messageId || !attachments) return message;
    const marked = attachments.map((attachment): MessageAttachment => {
      const { notice: _old, ...rest } = attachment;
      return unreadable.has(attachment.name) ? { ...rest, notice: 'unreadable' } : rest;
    });
    if (marked.every((entry, i) => entry.notice === attachments[i]?.notice)) return message;
    changed = true;
    return {
      ...message,
      metadata: {
        ...message.metadata,
        zentrova: { ...message.metadata?.zentrova, attachments: marked },
      },
    };
  });
  return changed ? result : messages;
}
