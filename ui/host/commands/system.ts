/** Facts about the application and the system (host: `components/http_commands.cpp`). */
import { obj, str } from '../schema';
import { command, NO_ARGS } from './define';

export const SYSTEM_COMMANDS = {
  'app.info': command(NO_ARGS, obj({ name: str, version: str, identifier: str })),
  'os.info': command(
    NO_ARGS,
    obj(
      { platform: str, type: str, family: str, version: str, arch: str, exeExtension: str },
      { locale: str },
    ),
  ),
};
