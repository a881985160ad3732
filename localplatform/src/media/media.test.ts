import { afterAll, beforeAll, expect, it } from 'vitest';
import type { RunningPlatform } from '../server';
import { startTestPlatform } from '../test-support';
import { CATEGORY_IDS } from './category-art';

let platform: RunningPlatform;
beforeAll(async () => {
  platform = await startTestPlatform();
});
afterAll(() => platform.close());

it('serves a PNG for every avatar category and 404 for others, without a token', async () => {
  for (const id of CATEGORY_IDS) {
    const response = await fetch(`${platform.baseUrl}/media/zentrova-media/${id}.png`);
    expect(response.headers.get('content-type')).toBe('image/png');
    const bytes = Buffer.from(await response.arrayBuffer());
    expect(bytes.subarray(1, 4).toString('ascii')).toBe('PNG');
    expect(bytes.readUInt32BE(16)).toBe(128); // width in the header chunk
  }
  expect((await fetch(`${platform.baseUrl}/media/zentrova-media/other.png`)).status).toBe(404);
});
