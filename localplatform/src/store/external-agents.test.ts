import { describe, expect, it } from 'vitest';
import { parseExternalAgent } from './external-agents';
import { seedSchema } from './seed-schema';
import { loadSeed } from './seed';

describe('--external-agent', () => {
  it.each([
    [
      'Мой агент=http://127.0.0.1:9999/a2a',
      { name: 'Мой агент', url: 'http://127.0.0.1:9999/a2a' },
    ],
    [' x = https://agents.example/a?k=a=b ', { name: 'x', url: 'https://agents.example/a?k=a=b' }],
  ])('reads %j', (text, expected) => {
    expect(parseExternalAgent(text)).toEqual(expected);
  });

  it.each([
    ['no equals sign', 'agent', /needs "NAME=URL"/],
    ['no name', '=http://127.0.0.1:1', /needs "NAME=URL"/],
    ['not a URL', 'a=127.0.0.1:1', /"a": 127\.0\.0\.1:1/],
    ['another scheme', 'a=file:///etc/passwd', /must be an http:\/\/ or https:\/\/ URL/],
  ])('refuses %s', (_name, text, message) => {
    expect(() => parseExternalAgent(text)).toThrow(message);
  });

  it('lets a seed agent name a public URL in place of a demo agent, but not both or neither', () => {
    const seed = loadSeed();
    const agent = { ...seed.agents[0]!, demoAgent: undefined, publicUrl: 'http://127.0.0.1:7/a' };
    expect(seedSchema.safeParse({ ...seed, agents: [agent] }).success).toBe(true);
    for (const wrong of [
      { ...agent, demoAgent: 'assistant' },
      { ...agent, publicUrl: undefined },
    ]) {
      expect(seedSchema.safeParse({ ...seed, agents: [wrong] }).error?.issues[0]?.message).toBe(
        'an agent needs exactly one of demoAgent and publicUrl',
      );
    }
  });
});
