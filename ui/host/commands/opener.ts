/** The system opener (host: `components/opener_commands.cpp`). */
import { nil, obj, str } from '../schema';
import { command } from './define';

export const OPENER_COMMANDS = {
  'opener.open_url': command(obj({ url: str }), nil),
  'opener.open_path': command(obj({ path: str }), nil),
  'opener.reveal_item': command(obj({ path: str }), nil),
};
