/**
 * The platform's user directory: the demo user from the seed file. Passwords are compared in
 * constant time; the directory never hands a password out.
 */
import { timingSafeEqual, createHash } from 'node:crypto';
import type { SeedUser } from '../store/seed-schema';

export interface UserClaims {
  sub: string;
  given_name: string;
  family_name: string;
  name: string;
  email: string;
  email_verified: boolean;
  picture: string;
}

export interface AccountDirectory {
  /** The account id when the login and password are right, else null. */
  authenticate(login: string, password: string): string | null;
  claims(accountId: string): UserClaims | null;
}

function digest(text: string): Buffer {
  return createHash('sha256').update(text, 'utf8').digest();
}

export function createAccountDirectory(user: SeedUser, publicBaseUrl: string): AccountDirectory {
  const passwordDigest = digest(user.password);
  return {
    authenticate(login, password) {
      const sameLogin = login.trim().toLowerCase() === user.email.toLowerCase();
      const samePassword = timingSafeEqual(digest(password), passwordDigest);
      return sameLogin && samePassword ? user.accountId : null;
    },
    claims(accountId) {
      if (accountId !== user.accountId) return null;
      return {
        sub: user.accountId,
        given_name: user.givenName,
        family_name: user.familyName,
        name: `${user.givenName} ${user.familyName}`,
        email: user.email,
        email_verified: true,
        picture: `${publicBaseUrl}${user.picturePath}`,
      };
    },
  };
}
