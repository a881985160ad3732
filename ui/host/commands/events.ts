/** The events the host sends to every window, with their payloads. */
import { json, listOf, obj, str, type Schema, type TypeOf } from '../schema';
import { SIZE } from './window';

export const HOST_EVENTS = {
  'deep-link://new-url': listOf(str),
  'oauth-loopback-callback': str,
  // A text; taken in any shape, since whatever it holds, the wait for the sign-in has ended.
  'oauth-loopback-error': json,
  'window-resized': SIZE,
  'notification-activated': obj({ path: str }),
} satisfies Record<string, Schema<unknown>>;

export type EventName = keyof typeof HOST_EVENTS;
export type PayloadOf<E extends EventName> = TypeOf<(typeof HOST_EVENTS)[E]>;

// Looked up by a name the compiler knows only as "some event", an entry keeps its payload's type.
const EVENTS: { [E in EventName]: Schema<PayloadOf<E>> } = HOST_EVENTS;
export const eventSchema = <E extends EventName>(event: E) => EVENTS[event];
