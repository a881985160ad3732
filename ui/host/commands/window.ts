/** The window that shows the page (host: `components/window_commands.cpp`). */
import { bool, nil, num, obj, str, type Schema } from '../schema';
import { command, NO_ARGS } from './define';

export const SIZE = obj({ width: num, height: num });
const query = <R>(reply: Schema<R>) => command(NO_ARGS, reply);
const action = command(NO_ARGS, nil);

export const WINDOW_COMMANDS = {
  'window.inner_size': query(SIZE),
  'window.scale_factor': query(num),
  'window.is_fullscreen': query(bool),
  'window.is_maximized': query(bool),
  'window.is_visible': query(bool),
  'window.title': query(str),
  'window.theme': query(str),
  'window.close': action,
  'window.minimize': action,
  'window.maximize': action,
  'window.unmaximize': action,
  'window.toggle_maximize': action,
  'window.start_dragging': action,
  'window.set_size': command(SIZE, nil),
  'window.set_fullscreen': command(obj({ fullscreen: bool }), nil),
};
