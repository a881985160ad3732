import { describe, expect, it, vi } from 'vitest';
import {
  attachmentKind,
  createAttachments,
  markUnreadableAttachments,
  mimeTypeOf,
  normalizeLocalPath,
  type AttachmentHost,
} from './attachments';
import type { ChatMessage } from './message';

function fakeHost(
  files: Record<string, string>,
  picked: string[] = [],
): AttachmentHost & {
  opened: string[];
  revoked: string[];
  previews: Blob[];
} {
  const opened: string[] = [];
  const revoked: string[] = [];
  const previews: Blob[] = [];
  let counter = 0;
  return {
    opened,
    revoked,
    previews,
    pickFiles: async () => picked,
    readFileBase64Parts: async (path, take) => {
      const content = files[path];
      if (content === undefined) throw new Error(`No such file: ${path}`);
      // Parts of 4 characters: whole groups of 3 bytes, as the host's parts are.
      return Promise.all((content.match(/.{1,4}/g) ?? ['']).map(take));
    },
    openPath: async (url) => {
      opened.push(url);
    },
    createObjectUrl: (blob) => {
      previews.push(blob);
      return `blob:preview-${++counter}`;
    },
    revokeObjectUrl: (url) => revoked.push(url),
    randomUuid: () => `uuid-${++counter}`,
  };
}

describe('kinds, MIME types and paths', () => {
  it.each([
    ['REPORT.PDF', 'file', 'application/pdf'],
    ['notes', 'file', 'application/octet-stream'],
    ['photo.HEIC', 'image', 'image/heic'],
    ['a.jpeg', 'image', 'image/jpeg'],
    ['data.json', 'file', 'application/json'],
    ['scan.tiff', 'file', 'application/octet-stream'],
  ])('%s is %s with %s', (name, kind, mime) => {
    expect(attachmentKind(name)).toBe(kind);
    expect(mimeTypeOf(name)).toBe(mime);
  });

  it.each([
    ['file:///C:/Users/me/My%20File.txt', 'C:/Users/me/My File.txt'],
    ['file:///home/me/a%23b.txt', '/home/me/a#b.txt'],
    ['  /home/me/x.txt ', '/home/me/x.txt'],
    ['file://%zz', 'file://%zz'],
  ])('%s is read as %s', (path, expected) => {
    expect(normalizeLocalPath(path)).toBe(expected);
  });
});

describe('attachments through the host', () => {
  it('picks files with names, kinds and previews; an unreadable image falls back to its file URL', async () => {
    const host = fakeHost({ '/p/a.png': 'iVBORw0KGgo=' }, [
      '/p/a.png',
      'C:\\docs\\b.PDF',
      '/p/gone.jpg',
    ]);
    const picked = await createAttachments(host).pickAttachments();
    expect(picked).toEqual([
      {
        id: expect.any(String),
        name: 'a.png',
        kind: 'image',
        previewUrl: expect.stringMatching(/^blob:/),
        sourcePath: '/p/a.png',
      },
      {
        id: expect.any(String),
        name: 'b.PDF',
        kind: 'file',
        previewUrl: 'file:///C:/docs/b.PDF',
        sourcePath: 'C:\\docs\\b.PDF',
      },
      {
        id: expect.any(String),
        name: 'gone.jpg',
        kind: 'image',
        previewUrl: 'file:///p/gone.jpg',
        sourcePath: '/p/gone.jpg',
      },
    ]);
    // The preview holds the file's bytes, decoded part by part.
    expect(host.previews).toHaveLength(1);
    expect(host.previews[0]?.type).toBe('image/png');
    expect([...new Uint8Array(await host.previews[0]!.arrayBuffer())]).toEqual([
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,
    ]);
  });

  it('reads for the agent with the MIME type, and gives nothing for a missing file or outside the host', async () => {
    const attachments = createAttachments(fakeHost({ 'C:/Users/me/My File.txt': 'aGk=' }));
    const read = await attachments.readAttachmentForA2a(
      'file:///C:/Users/me/My%20File.txt',
      'My File.txt',
    );
    expect(read?.mimeType).toBe('text/plain');
    expect(await new Blob(read!.base64Parts as BlobPart[]).text()).toBe('aGk=');
    await expect(attachments.readAttachmentForA2a('/gone', 'gone.txt')).resolves.toBeUndefined();
    const outside = createAttachments({ ...fakeHost({}), readFileBase64Parts: async () => null });
    await expect(outside.readAttachmentForA2a('/x', 'x.txt')).resolves.toBeUndefined();
    await expect(outside.readLocalFileAsObjectUrl('/x', 'x.png')).resolves.toBe('');
  });

  it('releases only blob URLs and opens files by file URL', async () => {
    const host = fakeHost({});
    const attachments = createAttachments(host);
    attachments.releasePreviewUrl('blob:x');
    attachments.releasePreviewUrl('file:///a.png');
    await attachments.openLocalFile('C:\\a b.txt');
    await attachments.openLocalFile('/home/a.txt');
    await attachments.openLocalFile('file:///x');
    expect(host.revoked).toEqual(['blob:x']);
    expect(host.opened).toEqual(['file:///C:/a b.txt', 'file:///home/a.txt', 'file:///x']);
    const failing = createAttachments({
      ...host,
      openPath: vi.fn().mockRejectedValue(new Error('no app')),
    });
    await expect(failing.openLocalFile('/a')).resolves.toBeUndefined();
  });

  it('turns message attachments back into input attachments', () => {
    const inputs = createAttachments(fakeHost({})).toInputAttachments([
      { localPath: '/a.png', name: 'a.png', kind: 'image' },
    ]);
    expect(inputs).toEqual([
      {
        id: expect.any(String),
        name: 'a.png',
        kind: 'image',
        previewUrl: '',
        sourcePath: '/a.png',
      },
    ]);
  });
});

describe('unreadable notice', () => {
  const message: ChatMessage = {
    id: 'u1',
    role: 'user',
    parts: [{ type: 'text', text: 'see files' }],
    metadata: {
      zentrova: {
        attachments: [
          { localPath: '/a.txt', name: 'a.txt', kind: 'file' },
          { localPath: '/b.txt', name: 'b.txt', kind: 'file', notice: 'unreadable' },
        ],
      },
    },
  };
  it('marks the unreadable files of that message and clears stale marks', () => {
    const [marked] = markUnreadableAttachments([message], 'u1', ['a.txt']);
    expect(marked?.metadata?.zentrova?.attachments?.map((a) => a.notice)).toEqual([
      'unreadable',
      undefined,
    ]);
    const list = [message];
    expect(markUnreadableAttachments(list, 'other', ['a.txt'])).toBe(list);
  });
});
