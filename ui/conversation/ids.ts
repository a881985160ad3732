/**
 * Random identifiers of the conversation engine. Both draw from the platform's cryptographic
 * random source: ids end up on the wire (A2A message ids, local chat ids) and must not collide.
 */

const URL_SAFE_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const ALPHANUMERIC_ALPHABET = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';

/**
 * 21 characters over the URL-safe Base64 alphabet: A2A message and part ids, ids of chats created
 * in the local chat store, and history messages that arrive without an id.
 */
export function createA2aId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(21));
  let id = '';
  // 64 symbols: the low six bits of a byte pick one without bias.
  for (const byte of bytes) id += URL_SAFE_ALPHABET[byte & 63];
  return id;
}

/** 16 characters over digits and Latin letters of both cases: messages made by the chat engine. */
export function createMessageId(): string {
  let id = '';
  while (id.length < 16) {
    for (const byte of crypto.getRandomValues(new Uint8Array(24))) {
      // 62 symbols: drop bytes of the incomplete last block (248..255) so every symbol is equally likely.
      if (byte < 248 && id.length < 16) id += ALPHANUMERIC_ALPHABET[byte % 62];
    }
  }
  return id;
}
