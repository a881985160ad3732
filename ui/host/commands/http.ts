/** The native HTTP client (host: `components/http_commands.cpp`). */
import { bool, int, listOf, nil, num, obj, pair, str } from '../schema';
import { command } from './define';

const HEADERS = listOf(pair(str, str));

export const HTTP_COMMANDS = {
  'http.fetch': command(
    obj(
      { requestId: str, url: str },
      { method: str, headers: HEADERS, body: str, connectTimeoutMs: num, maxRedirections: int },
    ),
    obj({ status: int, statusText: str, url: str, headers: HEADERS }),
  ),
  'http.read_body': command(obj({ requestId: str }), obj({ done: bool }, { data: str })),
  'http.cancel': command(obj({ requestId: str }), nil),
};
