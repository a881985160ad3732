import { removeZeroWidthSpaces } from '../conversation/message';
import { DEFAULT_CHAT_NAME } from './sessionRecord';

const NAME_WORDS = 5;

/**
 * The name of a chat created by its first message: the message's first five words, else the
 * agent's name, else "Chat".
 */
export function chatNameFromMessage(text: string, agentName: string | undefined): string {
  const words = removeZeroWidthSpaces(text).trim().split(/\s+/).filter(Boolean);
  const fromText = words.slice(0, NAME_WORDS).join(' ');
  if (fromText !== '') return fromText;
  const agent = (agentName ?? '').trim();
  return agent !== '' ? agent : DEFAULT_CHAT_NAME;
}
