// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { READ_PART_BYTES } from '../../host/testing/fake-host';
import { createAgentClient } from '../agent/client';
import type { ChatMessage } from '../message';
import { bodyWithFileTexts, withFileTexts } from './fileTexts';
import { buildSendRequest } from './request';

const FULL = (READ_PART_BYTES / 3) * 4;

/** The Base64 text of `size` bytes in parts as the host's reader hands them on. */
function partsOf(size: number): { bytes: Buffer; parts: string[] } {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31 + (i >> 8)) % 256;
  const text = bytes.toString('base64');
  const parts: string[] = [];
  for (let at = 0; at < text.length; at += FULL) parts.push(text.slice(at, at + FULL));
  // A file of whole parts ends with an empty one (the read past its end).
  if (parts.length === 0 || text.length % FULL === 0) parts.push('');
  return { bytes, parts };
}

const question: ChatMessage = {
  id: 'm1',
  role: 'user',
  parts: [{ type: 'text', text: 'Что в файлах?' }],
  metadata: {
    zentrova: {
      attachments: [
        { localPath: '/a.bin', name: 'a.bin', kind: 'file' },
        { localPath: '/b.png', name: 'b.png', kind: 'image' },
      ],
    },
  },
};

/** The body the SDK's client writes for `request` with the given transport, through `fetchImpl`. */
async function bodyOnTheWire(
  transport: string,
  send: (fetchImpl: typeof fetch) => typeof fetch,
  request: Awaited<ReturnType<typeof buildSendRequest>>['request'],
): Promise<string> {
  let body = '';
  const capture: typeof fetch = async (_input, init) => {
    body = init?.body instanceof Blob ? await init.body.text() : String(init?.body);
    return new Response('{}', { status: 500 });
  };
  const card = {
    name: 'agent',
    protocolVersion: '0.3.0',
    url: 'http://127.0.0.1:9/a2a',
    preferredTransport: transport,
    capabilities: { streaming: false },
  };
  const client = await createAgentClient(card, send(capture));
  await client.sendMessage(request).catch(() => undefined);
  return body;
}

describe('file texts in the request body', () => {
  it.each([
    ['an empty file', 0],
    ['a file of exactly one part', READ_PART_BYTES],
    ['a file one byte past a part', READ_PART_BYTES + 1],
    ['a file of two parts and two bytes', 2 * READ_PART_BYTES + 2],
  ])(
    'should give the body the file bytes give, over both transports, for %s',
    async (_name, size) => {
      const first = partsOf(size);
      const second = partsOf(7);
      const built = await buildSendRequest({
        messages: [question],
        session: {},
        // The first file's parts as Blobs, as the app reads them; the second's as texts.
        readAttachment: async (path) => ({
          base64Parts:
            path === '/a.bin' ? first.parts.map((part) => new Blob([part])) : second.parts,
          mimeType: 'application/octet-stream',
        }),
        now: () => new Date(0),
      });
      for (const transport of ['JSONRPC', 'HTTP+JSON']) {
        const spliced = await bodyOnTheWire(
          transport,
          (fetchImpl) => withFileTexts(fetchImpl, built.fileTexts),
          built.request,
        );
        // The same request with the files' bytes in its parts, as the SDK writes them itself.
        const files = built.request.message!.parts.slice(1);
        const standIns = files.map((part) => part.content);
        files[0]!.content = { $case: 'raw', value: first.bytes as never };
        files[1]!.content = { $case: 'raw', value: second.bytes as never };
        const direct = await bodyOnTheWire(transport, (fetchImpl) => fetchImpl, built.request);
        files.forEach((part, i) => (part.content = standIns[i]!));

        expect(direct).toContain(first.bytes.toString('base64'));
        expect(spliced.length).toBe(direct.length);
        expect(spliced === direct).toBe(true);
      }
    },
  );

  it('should put each text where its stand-in is, leave other bodies alone, and fetch as asked', async () => {
    const texts = new Map<string, BlobPart[]>([
      ['STANDIN1', ['aGVs', new Blob(['bG8='])]],
      ['STANDIN2', ['']],
    ]);
    const spliced = bodyWithFileTexts('{"b":"STANDIN2","a":"STANDIN1"}', texts);
    expect(await new Blob([spliced]).text()).toBe('{"b":"","a":"aGVsbG8="}');
    expect(bodyWithFileTexts('{"none":1}', texts)).toBe('{"none":1}');

    const seen: unknown[] = [];
    const fetchImpl = withFileTexts(async (_input, init) => {
      seen.push(init?.body instanceof Blob ? await init.body.text() : init?.body);
      return new Response(null, { status: 204 });
    }, texts);
    const form = new URLSearchParams({ q: 'STANDIN1' });
    await fetchImpl('http://127.0.0.1:9/', { method: 'POST', body: '["STANDIN1"]' });
    await fetchImpl('http://127.0.0.1:9/', { method: 'POST', body: form });
    await fetchImpl('http://127.0.0.1:9/');
    expect(seen).toEqual(['["aGVsbG8="]', form, undefined]);
  });
});
