/**
 * Asking the user to confirm: the host's dialog facility does it (its native message dialog
 * inside the desktop host, the browser's confirmation outside it, and no when neither exists).
 * Screens that ask take a `ConfirmFn`, by default the one of `useScreenHost`.
 */
import type { Confirmation } from '../host/types';

export type { Confirmation };

export type ConfirmFn = (confirmation: Confirmation) => Promise<boolean>;
