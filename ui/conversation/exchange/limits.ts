/**
 * How much of one exchange the app keeps. An agent may send without end; these limits lie far
 * beyond any real reply (a long report is some hundred thousand characters, a busy tool run some
 * dozens of steps), so they only ever stop an agent that floods. Past one of them the reply keeps
 * what it has, ends with `REPLY_CUT_SHORT`, and the stream is cancelled.
 */

/** Characters of answer and reasoning text written into one reply. */
export const MAX_REPLY_TEXT = 4 * 1024 * 1024;
/** Reasoning and tool steps of one reply. */
export const MAX_REPLY_STEPS = 2000;
/** A2A parts kept with one reply (its artifacts' parts and its messages' parts). */
export const MAX_REPLY_PARTS = 2000;

/**
 * The error text of a reply that was cut short; the chat view shows it in the interface language
 * ("Ответ обрезан").
 */
export const REPLY_CUT_SHORT = 'The reply was cut short: the agent sent more than the app keeps.';

/** How long a streaming exchange may go without any event from the agent, by default. */
export const DEFAULT_STREAM_IDLE_TIMEOUT_MS = 10 * 60_000;

/** How long one call that is not a stream (a task read for history, a cancellation) may take. */
export const AGENT_CALL_TIMEOUT_MS = 30_000;

/**
 * The error text of an exchange that heard nothing from the agent for that long; the chat view
 * shows it in the interface language ("Агент не отвечает").
 */
export const AGENT_SILENT = 'The agent is not responding: no answer came for a long time.';

/**
 * Times one exchange re-attaches to a task that waits for a sign-in after its stream closed; past
 * them the reply ends showing the sign-in, and the user re-attaches when done.
 */
export const MAX_SIGN_IN_REATTACHMENTS = 3;
