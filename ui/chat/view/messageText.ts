import type { ChatMessage, ChatMessagePart, ReasoningStep } from '../../conversation/message';
import { isBlankText } from '../../conversation/message';
import { AGENT_SILENT, REPLY_CUT_SHORT } from '../../conversation/exchange/limits';
import type { TranslationKey } from '../../i18n';

/** Errors of an exchange that the app itself raised, by their text, with their interface text. */
const OWN_ERRORS: Record<string, TranslationKey> = {
  [AGENT_SILENT]: 'chat.reply.agentSilent',
  [REPLY_CUT_SHORT]: 'chat.reply.cutShort',
};

/** An exchange's error text as the view shows it: the app's own errors in the interface language. */
export function shownErrorText(text: string, t: (key: TranslationKey) => string): string {
  const key = OWN_ERRORS[text];
  return key ? t(key) : text;
}

/** The texts of a version's text parts joined with a blank line and trimmed: what copy puts on the clipboard. */
export function copyText(parts: readonly ChatMessagePart[]): string {
  return parts
    .flatMap((part) => (part.type === 'text' ? [part.text] : []))
    .join('\n\n')
    .trim();
}

/** The reasoning text of a reply: its text steps, else its reasoning parts, joined with a blank line. */
export function reasoningText(
  parts: readonly ChatMessagePart[],
  steps: readonly ReasoningStep[] | undefined,
): string {
  const fromSteps = (steps ?? [])
    .flatMap((step) => (step.kind === 'text' ? [step.text] : []))
    .join('\n\n');
  if (fromSteps.trim() !== '') return fromSteps;
  return parts.flatMap((part) => (part.type === 'reasoning' ? [part.text] : [])).join('\n\n');
}

/** The text parts a row shows as bubbles: a user's non-blank texts, a reply's every text. */
export function bubbleTexts(message: ChatMessage, parts: readonly ChatMessagePart[]): string[] {
  const texts = parts.flatMap((part) => (part.type === 'text' ? [part.text] : []));
  return message.role === 'user' ? texts.filter((text) => !isBlankText(text)) : texts;
}

/** Tool-approval choices as labels; an agent may send plain texts or objects with a label. */
export function approvalLabels(options: unknown): string[] {
  if (!Array.isArray(options)) return [];
  const labels: string[] = [];
  for (const option of options) {
    if (typeof option === 'string') {
      if (option.trim() !== '') labels.push(option);
      continue;
    }
    if (typeof option !== 'object' || option === null) continue;
    const record = option as Record<string, unknown>;
    const label = [record.label, record.title, record.text, record.name, record.value].find(
      (value): value is string => typeof value === 'string' && value.trim() !== '',
    );
    if (label) labels.push(label);
  }
  return labels;
}
