import { describe, expect, it } from 'vitest';
import { fakeAppStoreHost } from '../storage/testing/fake-app-store-host';
import { createSignInStatePersistence, createTokenPersistence } from './persistence';

type AppStoreHost = ReturnType<typeof fakeAppStoreHost>;
const tokensOf = (app: AppStoreHost) =>
  createTokenPersistence(app.handle(), app.host.host.protection);
const stateOf = (app: AppStoreHost) =>
  createSignInStatePersistence(app.handle(), app.host.host.protection);

describe('sign-in records in the app store', () => {
  it('should read absent records on first run', async () => {
    const app = fakeAppStoreHost();
    expect(await tokensOf(app).load()).toBeNull();
    expect(await stateOf(app).load()).toEqual({});
  });

  it('should write the token record protected, with no token text in the file', async () => {
    const app = fakeAppStoreHost();
    const { value } = app;
    const tokens = tokensOf(app);
    const record = {
      accessToken: 'secret-access-token',
      refreshToken: 'secret-refresh',
      expiresAt: 1,
    };
    await tokens.save(record);
    const stored = value('zentrova.auth.tokens');
    expect(typeof stored).toBe('string');
    expect(stored).not.toContain('secret');
    expect(await tokens.load()).toEqual(record);

    await tokens.save(null);
    expect(value('zentrova.auth.tokens')).toBeUndefined();
  });

  it('should have the token record on disk when a save resolves, and off it when deleted', async () => {
    const app = fakeAppStoreHost();
    const { saved, value } = app;
    const tokens = tokensOf(app);
    await tokens.save({ accessToken: 'at', refreshToken: 'rt' });
    expect(saved('zentrova.auth.tokens')).toBe(value('zentrova.auth.tokens'));
    expect(saved('zentrova.auth.tokens')).toMatch(/^P:/);
    await tokens.save(null);
    expect(saved('zentrova.auth.tokens')).toBeUndefined();
  });

  it('should read a plain JSON record as it is and protect it at the next save', async () => {
    const app = fakeAppStoreHost();
    const { files, value } = app;
    files.set(
      'zentrova.app.json',
      new Map([['zentrova.auth.tokens', '{"accessToken":"plain-at"}']]),
    );
    const tokens = tokensOf(app);
    const loaded = await tokens.load();
    expect(loaded).toEqual({ accessToken: 'plain-at' });
    await tokens.save(loaded);
    expect(value('zentrova.auth.tokens')).toMatch(/^P:/);
  });

  it.each([
    ['not valid JSON', 'not json {'],
    ['protected text that is not JSON', `P:${btoa('garbage')}`],
    ['a JSON list', '[1,2]'],
  ])('should load a token value that is %s as signed out', async (_name, stored) => {
    const app = fakeAppStoreHost();
    const { files } = app;
    files.set('zentrova.app.json', new Map([['zentrova.auth.tokens', stored]]));
    expect(await tokensOf(app).load()).toBeNull();
  });

  it('should never write the token record in the clear when protection fails', async () => {
    const app = fakeAppStoreHost();
    const { host, value } = app;
    host.handle({
      'protection.protect': () => {
        throw new Error('No key for data protection');
      },
    });
    await expect(tokensOf(app).save({ accessToken: 'at' })).rejects.toThrow(
      'No key for data protection',
    );
    expect(value('zentrova.auth.tokens')).toBeUndefined();
  });

  it('should write the pending sign-in state protected, with no verifier in the file', async () => {
    const app = fakeAppStoreHost();
    const { files, value } = app;
    const state = stateOf(app);
    const pending = { 'oidc.abc': '{"code_verifier":"secret-verifier"}' };
    await state.save(pending);
    const stored = value('zentrova.oidc.signin-state');
    expect(stored).toMatch(/^P:/);
    expect(stored).not.toContain('verifier');
    expect(await state.load()).toEqual(pending);

    // Nothing pending: nothing kept.
    await state.save({});
    expect(value('zentrova.oidc.signin-state')).toBeUndefined();

    // A map written in the clear by an earlier version is still read; broken text reads as empty.
    const file = files.get('zentrova.app.json')!;
    file.set('zentrova.oidc.signin-state', '{"oidc.old":"{}"}');
    expect(await state.load()).toEqual({ 'oidc.old': '{}' });
    for (const broken of ['{broken', `P:${btoa('garbage')}`]) {
      file.set('zentrova.oidc.signin-state', broken);
      expect(await state.load()).toEqual({});
    }
  });

  it('should never write the pending sign-in state in the clear when protection fails', async () => {
    const app = fakeAppStoreHost();
    const { host, value } = app;
    host.handle({
      'protection.protect': () => {
        throw new Error('No key for data protection');
      },
    });
    await expect(stateOf(app).save({ 'oidc.abc': '{"code_verifier":"v"}' })).rejects.toThrow(
      'No key for data protection',
    );
    expect(value('zentrova.oidc.signin-state')).toBeUndefined();
  });
});
