/** Reading a file the user picked (host: `bridge/own_commands.cpp`). */
import { int, obj, str } from '../schema';
import { command } from './define';

export const FILE_COMMANDS = {
  read_file_base64: command(obj({ path: str }, { offset: int, length: int }), str),
};
