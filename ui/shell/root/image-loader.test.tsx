/**
 * Pictures inside the desktop host come through the host: an avatar shows no picture from its URL,
 * only the blob: URL of the bytes the host fetched, once per URL; a picture the host cannot get
 * gives way to the avatar's fallback.
 */
import { render, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { bytesToBase64 } from '../../encoding/base64';
import { createFakeHost, type FakeHost } from '../../host/testing/fake-host';
import { AgentAvatar, ImageLoaderProvider, ThemeProvider } from '../../kit';
import { createHostImageLoader } from './image-loader';

const PNG = bytesToBase64(new Uint8Array([0x89, 0x50, 0x4e, 0x47]));
const LOGO = 'https://media.example.com/logos/a.png';
const ART = 'https://media.example.com/art/chat.png';

let host: FakeHost | undefined;

function hostServing(paths: Record<string, string>) {
  const reads = new Map<unknown, boolean>();
  host = createFakeHost({
    'http.fetch': (args) => {
      const type = paths[String(args.url)];
      return {
        status: type ? 200 : 404,
        statusText: '',
        url: args.url,
        headers: [['content-type', type ?? 'text/html']],
      };
    },
    'http.read_body': (args) => {
      if (reads.get(args.requestId)) return { done: true };
      reads.set(args.requestId, true);
      return { done: false, data: PNG };
    },
    'http.cancel': () => null,
  });
  return host.host.http!;
}

const fetched = () =>
  host!.calls.filter((call) => call.cmd === 'http.fetch').map((call) => call.args.url);

describe('pictures in the desktop host', () => {
  it('are fetched by the host once per address and shown from their bytes', async () => {
    const loader = createHostImageLoader(hostServing({ [LOGO]: 'image/png' }));
    const { container } = render(
      <ThemeProvider>
        <ImageLoaderProvider loader={loader}>
          <AgentAvatar imageUrl={LOGO} />
          <AgentAvatar imageUrl={LOGO} />
        </ImageLoaderProvider>
      </ThemeProvider>,
    );
    expect(container.querySelector('img')).toBeNull();
    await waitFor(() => expect(container.querySelectorAll('img')).toHaveLength(2));
    for (const img of container.querySelectorAll('img'))
      expect(img.getAttribute('src')).toMatch(/^blob:/);
    expect(fetched()).toEqual([LOGO]);
  });

  it('give way to the fallback when the host cannot get them', async () => {
    const http = hostServing({ [ART]: 'image/png' });
    const { container } = render(
      <ThemeProvider>
        <ImageLoaderProvider loader={createHostImageLoader(http)}>
          <AgentAvatar imageUrl={LOGO} fallbackImageUrl={ART}>
            <span>no picture</span>
          </AgentAvatar>
        </ImageLoaderProvider>
      </ThemeProvider>,
    );
    await waitFor(() => expect(container.querySelector('img')).not.toBeNull());
    expect(container.querySelector('img')!.getAttribute('src')).toMatch(/^blob:/);
    expect(fetched()).toEqual([LOGO, ART]);
  });
});

describe('pictures that are no remote address', () => {
  it('are shown as they are, without the host', () => {
    const loader = createHostImageLoader(hostServing({}));
    for (const url of ['/desktop-app-icon.svg', 'data:image/png;base64,AAAA', 'blob:x']) {
      expect(loader.peek(url)).toBe(url);
    }
    expect(fetched()).toEqual([]);
  });
});
