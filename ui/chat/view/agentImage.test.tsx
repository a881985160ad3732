/**
 * Images in an agent's answer: nothing is requested for them until the user presses "Показать
 * изображение"; then the host fetches the image and the page shows its bytes as a blob: URL. The
 * host's HTTP commands are answered by a fake host, which also records whether any request left.
 */
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../../conversation/message';
import { bytesToBase64 } from '../../encoding/base64';
import { createFakeHost, type FakeHost } from '../../host/testing/fake-host';
import { initLocalization } from '../../i18n';
import { ThemeProvider } from '../../kit';
import { ScreenHostProvider } from '../../settings';
import { ChatView } from './ChatView';
import { ChatViewContext, noAttachmentAccess, type ChatViewState } from './chatViewContext';
import { IMAGE_MAX_BYTES } from './remoteImage';

const MIB = new Uint8Array(IMAGE_MAX_BYTES / 10);
const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

beforeAll(() => {
  initLocalization();
});

let host: FakeHost | undefined;
afterEach(() => {
  host = undefined;
  vi.restoreAllMocks();
});

/** A host whose HTTP client answers `status` with `type` and the given body chunks. */
function hostAnswering(status: number, type: string, chunks: Uint8Array[]): FakeHost {
  const encoded = new Map(chunks.map((chunk) => [chunk, bytesToBase64(chunk)]));
  let read = 0;
  return createFakeHost({
    'http.fetch': (args) => ({
      status,
      statusText: '',
      url: args.url,
      headers: [['content-type', type]],
    }),
    'http.read_body': () =>
      read < chunks.length ? { done: false, data: encoded.get(chunks[read++]!) } : { done: true },
    'http.cancel': () => null,
  });
}

function show(text: string) {
  const reply: ChatMessage = { id: 'a', role: 'assistant', parts: [{ type: 'text', text }] };
  const state: ChatViewState = {
    messages: [{ id: 'u', role: 'user', parts: [{ type: 'text', text: 'q' }] }, reply],
    status: 'ready',
    error: undefined,
    agentName: 'Agent',
    chatId: 'c1',
    regenerate: vi.fn(),
    historyLoadingInitial: false,
    historySkeletonCount: 0,
    historyPaging: undefined,
    attachments: noAttachmentAccess,
  };
  return render(
    <ThemeProvider>
      <ScreenHostProvider host={host!.host}>
        <ChatViewContext.Provider value={state}>
          <ChatView />
        </ChatViewContext.Provider>
      </ScreenHostProvider>
    </ThemeProvider>,
  );
}

const fetches = () => host!.calls.filter((call) => call.cmd === 'http.fetch');

describe('an image in an answer', () => {
  it('is fetched through the host only once the user asks, and shown from its bytes', async () => {
    host = hostAnswering(200, 'image/png', [PNG]);
    const { container } = show('Вот схема: ![Схема сети](https://images.example.com/net.png)');
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('[data-agent-image]')?.textContent).toContain(
      'images.example.com',
    );
    expect(screen.getByText('Схема сети')).toBeTruthy();
    expect(fetches()).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Показать изображение' }));
    await waitFor(() => expect(container.querySelector('img')).not.toBeNull());
    expect(container.querySelector('img')!.getAttribute('src')).toMatch(/^blob:/);
    expect(container.querySelector('img')!.getAttribute('alt')).toBe('Схема сети');
    expect(fetches()).toEqual([
      expect.objectContaining({
        args: expect.objectContaining({
          url: 'https://images.example.com/net.png',
          method: 'GET',
          headers: [['Accept', 'image/*']],
        }),
      }),
    ]);
  });

  it.each([
    ['an answer that is not an image', 200, 'text/html', [PNG]],
    ['a failed answer', 404, 'image/png', [PNG]],
    ['an image larger than the limit', 200, 'image/png', Array<Uint8Array>(11).fill(MIB)],
  ])(
    '%s is not shown; the row says so, offers to try again and ends the transfer',
    async (_name, status, type, body) => {
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      host = hostAnswering(status, type, body);
      const { container } = show('![x](https://images.example.com/x.png)');
      fireEvent.click(screen.getByRole('button', { name: 'Показать изображение' }));
      await screen.findByText('Не удалось загрузить изображение с images.example.com');
      expect(container.querySelector('img')).toBeNull();
      expect(screen.getByRole('button', { name: 'Повторить' })).toBeTruthy();
      // The host's transfer is released, not left to fill its buffer.
      expect(host.calls.some((call) => call.cmd === 'http.cancel')).toBe(true);
    },
    // Eleven MiB pass through Base64 as the host hands them over.
    20_000,
  );

  it.each([
    ['a relative address', '![карта](/internal/map.png)'],
    ['a file', '![карта](file:///etc/passwd)'],
    ['a script', '![карта](javascript:alert(1))'],
  ])('with %s shows its text only and never asks for it', (_name, text) => {
    host = hostAnswering(200, 'image/png', [PNG]);
    const { container } = show(text);
    expect(container.querySelector('img')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Показать изображение' })).toBeNull();
    expect(screen.getByText('карта')).toBeTruthy();
    expect(fetches()).toEqual([]);
  });
});
