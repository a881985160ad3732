/**
 * Checks that a sign-in answer comes from the configured identity provider and is meant for this
 * app: the discovery document names the configured authority as its issuer, and the ID token is
 * signed with one of the provider's published keys, names that issuer, is addressed to this
 * client, has not expired and was not issued in the future (each within the clock tolerance).
 */
// Types only: the library loads with the first check, as only sign-in completion needs it.
import type { JWK } from 'jose';

type Jose = typeof import('jose');

/** How far the provider's clock may differ from ours. */
export const DEFAULT_CLOCK_TOLERANCE_SECONDS = 300;

/** A sign-in answer refused by these checks; its message says which check failed. */
export class SignInCheckError extends Error {
  override readonly name = 'SignInCheckError';
}

const withoutTrailingSlash = (text: string) => text.replace(/\/+$/, '');

/** The issuer the discovery document announces must be the configured authority. */
export function checkDiscoveryIssuer(discovered: unknown, authority: string): string {
  if (
    typeof discovered !== 'string' ||
    withoutTrailingSlash(discovered) !== withoutTrailingSlash(authority)
  ) {
    throw new SignInCheckError(
      `The identity provider names its issuer ${JSON.stringify(discovered ?? null)}, not the configured ${JSON.stringify(authority)}.`,
    );
  }
  return discovered;
}

export interface IdTokenExpectations {
  issuer: string;
  clientId: string;
  /** The provider's published signing keys (its JWKS document's `keys`). */
  keys: readonly JWK[];
  clockToleranceSeconds?: number;
  /** The current time; tests fix it. */
  now?: Date;
}

function describeFailure(error: unknown, errors: Jose['errors']): string {
  if (error instanceof errors.JWTExpired) return 'the ID token has expired';
  if (error instanceof errors.JWTClaimValidationFailed) {
    if (error.claim === 'iss') return 'the ID token was issued by another issuer';
    if (error.claim === 'aud') return 'the ID token is addressed to another client';
    return `the ID token's "${error.claim}" claim is not acceptable (${error.reason})`;
  }
  if (error instanceof errors.JWSSignatureVerificationFailed)
    return "the ID token's signature does not match the provider's keys";
  if (error instanceof errors.JWKSNoMatchingKey)
    return 'the ID token is signed with a key the provider does not publish';
  if (error instanceof errors.JOSEError) return `the ID token is not valid (${error.message})`;
  return `the ID token could not be read (${error instanceof Error ? error.message : String(error)})`;
}

async function loadJose(): Promise<Jose> {
  try {
    return await import('jose');
  } catch (error) {
    throw new SignInCheckError(
      `Sign-in could not be checked: the ID token checker did not load (${error instanceof Error ? error.message : String(error)}). Restart the app and sign in again.`,
      { cause: error },
    );
  }
}

/** Resolves with the verified claims; rejects with a `SignInCheckError` saying what failed. */
export async function verifyIdToken(
  idToken: string | undefined,
  expected: IdTokenExpectations,
): Promise<Record<string, unknown>> {
  if (!idToken)
    throw new SignInCheckError('Sign-in refused: the identity provider sent no ID token.');
  const tolerance = expected.clockToleranceSeconds ?? DEFAULT_CLOCK_TOLERANCE_SECONDS;
  const now = expected.now ?? new Date();
  const { createLocalJWKSet, errors, jwtVerify } = await loadJose();
  let payload: Record<string, unknown>;
  try {
    ({ payload } = await jwtVerify(idToken, createLocalJWKSet({ keys: [...expected.keys] }), {
      issuer: expected.issuer,
      audience: expected.clientId,
      clockTolerance: tolerance,
      requiredClaims: ['exp', 'iat'],
      currentDate: now,
    }));
  } catch (error) {
    throw new SignInCheckError(`Sign-in refused: ${describeFailure(error, errors)}.`, {
      cause: error,
    });
  }
  if ((payload.iat as number) > Math.floor(now.getTime() / 1000) + tolerance)
    throw new SignInCheckError('Sign-in refused: the ID token is issued in the future.');
  return payload;
}
