/**
 * The text a failed sign-in shows: a short text in the interface language for failures that only
 * the technical layers can word (an unreachable provider, an unexpected answer, a refused token, an
 * expired or foreign sign-in), with the technical text kept in the log. Texts already meant for the
 * user ("OAuth error: …", the receiver's and the wait's own texts) are shown as they are.
 */
import { translate } from '../i18n';
import { SignInCheckError } from './id-token-check';

type FailureKind = 'unreachable' | 'unexpected' | 'refused' | 'stale';

function kindOf(error: unknown): FailureKind | null {
  if (error instanceof SignInCheckError) return 'refused';
  // Told by name, like the library's ErrorResponse below: the library itself loads on demand.
  if (error instanceof Error && error.name === 'ErrorTimeout') return 'unreachable';
  if (error instanceof TypeError && /fetch|network|load failed/i.test(error.message))
    return 'unreachable';
  const message = error instanceof Error ? error.message : '';
  if (/no matching state found/i.test(message)) return 'stale';
  if (
    error instanceof SyntaxError ||
    /invalid response content-type|json parse|unexpected token|failed to parse|\(\d{3}\)/i.test(
      message,
    ) ||
    (error instanceof Error && error.name === 'ErrorResponse' && !message.startsWith('OAuth error'))
  )
    return 'unexpected';
  return null;
}

export function signInFailureText(error: unknown): string {
  if (error instanceof Error && error.name === 'SignInCancelledError') return '';
  const kind = kindOf(error);
  const technical = error instanceof Error ? error.message : String(error);
  if (kind === null) return technical || translate('login.failures.unexpected');
  console.warn(`Sign-in failed: ${technical}`);
  return translate(`login.failures.${kind}`);
}

export const sessionEndedText = () => translate('login.failures.sessionEnded');
