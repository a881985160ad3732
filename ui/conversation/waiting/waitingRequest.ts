/**
 * What a task that waits for the user asks: a question ("input-required" without a tool-approval
 * request), answered in text or through a form, or a sign-in ("auth-required") the user completes
 * elsewhere. It is read from the task's status message and kept on the reply, so the chat shows
 * it and the answer goes to the same task.
 */
import type { A2aPart } from '../exchange/events';
import { schemaToForm, type FormSpec } from './formSchema';

/** Characters of a question or sign-in explanation kept on the reply. */
export const MAX_WAITING_TEXT = 20_000;

export interface QuestionRequest {
  kind: 'question';
  taskId: string;
  /** The question's text parts, shown as markdown. */
  text: string;
  /** Set when the question carries a schema the form can draw. */
  form?: FormSpec;
  /** The question carried a schema the form could not draw; it is answered in text. */
  formUnreadable?: boolean;
}

export interface SignInRequest {
  kind: 'sign-in';
  taskId: string;
  text: string;
  /** The first http(s) address the agent gave for signing in. */
  url?: string;
}

export type WaitingRequest = QuestionRequest | SignInRequest;

/** `text` cut to the kept length, never between the halves of a surrogate pair. */
export function boundedText(text: string): string {
  if (text.length <= MAX_WAITING_TEXT) return text;
  let end = MAX_WAITING_TEXT;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return `${text.slice(0, end)}…`;
}

function textOf(parts: readonly A2aPart[]): string {
  let text = '';
  for (const part of parts) {
    if (part.kind !== 'text') continue;
    text += part.text;
    // Enough is read once the kept length is reached: a question of megabytes costs no more.
    if (text.length > MAX_WAITING_TEXT) break;
  }
  return boundedText(text);
}

export function readQuestion(parts: readonly A2aPart[], taskId: string): QuestionRequest {
  let form: FormSpec | undefined;
  let formUnreadable = false;
  for (const part of parts) {
    if (part.kind !== 'data') continue;
    const data = part.data as Record<string, unknown> | null;
    if (typeof data !== 'object' || data === null || data.type !== 'object') continue;
    form = schemaToForm(data);
    formUnreadable = form === undefined;
    break;
  }
  return {
    kind: 'question',
    taskId,
    text: textOf(parts),
    ...(form ? { form } : {}),
    ...(formUnreadable ? { formUnreadable } : {}),
  };
}

const URL_IN_TEXT = /https?:\/\/[^\s<>()"'`]+/i;
const URL_KEYS = ['url', 'authUrl', 'auth_url', 'authorizationUrl', 'verificationUri', 'uri'];

/** `value` when it is an absolute http(s) address; anything else (javascript:, file:) is none. */
export function webAddress(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.length > 4096) return undefined;
  try {
    const url = new URL(value.trim());
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : undefined;
  } catch {
    return undefined;
  }
}

export function readSignIn(parts: readonly A2aPart[], taskId: string): SignInRequest {
  const text = textOf(parts);
  let url: string | undefined;
  for (const part of parts) {
    if (part.kind === 'data' && typeof part.data === 'object' && part.data !== null) {
      const data = part.data as Record<string, unknown>;
      for (const key of URL_KEYS) url ??= webAddress(data[key]);
    }
    if (part.kind === 'file') url ??= webAddress(part.file.uri);
  }
  url ??= webAddress(URL_IN_TEXT.exec(text)?.[0]?.replace(/[.,;:!?]+$/, ''));
  return { kind: 'sign-in', taskId, text, ...(url ? { url } : {}) };
}
