/**
 * Native file and message dialogs of the desktop host.
 *
 * `dialog.open {title?, defaultPath?, filters?, multiple}` answers null, a path or a list of paths;
 * `dialog.save {title?, defaultPath?, filters?}` null or a path; `dialog.message`, `dialog.ask` and
 * `dialog.confirm {message, title?, kind?, okLabel?, cancelLabel?}` null (message) or whether the
 * user said yes. Only files can be picked, never folders.
 */
import type { HostCaller } from '../bridge';
import { DIALOG_COMMANDS } from '../commands/dialog';
import type { DialogFacility, FileDialogOptions, MessageOptions } from '../types';

export function dialogFacility(host: HostCaller): DialogFacility {
  const call = host.commands(DIALOG_COMMANDS);
  const pick = (options: FileDialogOptions, multiple: boolean) =>
    call('dialog.open', { ...options, multiple });
  const confirm = async (text: string, options: MessageOptions = {}) =>
    (await call('dialog.confirm', { message: text, ...options })) === true;
  const message = async (text: string, options: MessageOptions = {}) => {
    await call('dialog.message', { message: text, ...options });
  };
  return {
    async openFiles(options = {}) {
      const answer = await pick(options, true);
      if (answer === null) return [];
      return Array.isArray(answer) ? answer : [answer];
    },
    async openFile(options = {}) {
      const answer = await pick(options, false);
      return Array.isArray(answer) ? (answer[0] ?? null) : answer;
    },
    saveFile: (options = {}) => call('dialog.save', { ...options }),
    message,
    async ask(text, options = {}) {
      return (await call('dialog.ask', { message: text, ...options })) === true;
    },
    confirm,
    askConfirmation: ({ title, message: text, okLabel, cancelLabel, destructive = false }) =>
      confirm(text, { title, okLabel, cancelLabel, kind: destructive ? 'warning' : 'info' }),
    tell: (text, title) => message(text, { title, kind: 'warning' }),
  };
}
