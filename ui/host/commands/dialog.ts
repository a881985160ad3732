/** File and message dialogs (host: `components/dialog_commands.cpp`). */
import { bool, either, listOf, nil, obj, oneOf, str } from '../schema';
import { command } from './define';

const FILE_DIALOG = {
  title: str,
  defaultPath: str,
  filters: listOf(obj({ name: str, extensions: listOf(str) })),
};
const MESSAGE_DIALOG = obj(
  { message: str },
  { title: str, kind: oneOf('info', 'warning', 'error'), okLabel: str, cancelLabel: str },
);

export const DIALOG_COMMANDS = {
  'dialog.open': command(
    obj({}, { ...FILE_DIALOG, multiple: bool, directory: bool }),
    either(nil, str, listOf(str)),
  ),
  'dialog.save': command(obj({}, FILE_DIALOG), either(nil, str)),
  'dialog.message': command(MESSAGE_DIALOG, nil),
  'dialog.ask': command(MESSAGE_DIALOG, bool),
  'dialog.confirm': command(MESSAGE_DIALOG, bool),
};
