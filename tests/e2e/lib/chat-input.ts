import type { HostSession } from './host';

/**
 * Puts `text` into the chat input as typing does (React sees the input event), waiting until the
 * input is there and accepts text.
 */
export const typeIntoChatInput = (session: HostSession, text: string, timeoutMs: number) =>
  session.waitFor(
    `const field = document.querySelector('textarea.chat-input-field');
     if (!field || field.readOnly) return false;
     const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
     setter.call(field, ${JSON.stringify(text)});
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return true;`,
    timeoutMs,
  );
