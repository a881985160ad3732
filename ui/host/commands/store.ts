/** The key-value store and the data protection of its token record (host: `components/store_commands.cpp`). */
import { bool, either, int, json, listOf, nil, num, obj, pair, str, type Schema } from '../schema';
import { command } from './define';

/** A command on a named store: `path` first, then its own arguments. */
const onStore = <R>(reply: Schema<R>) => command(obj({ path: str }), reply);
const onStoreKey = <R>(reply: Schema<R>) => command(obj({ path: str, key: str }), reply);

export const STORE_COMMANDS = {
  'store.load': command(obj({ path: str }, { autoSave: either(bool, num) }), nil),
  'store.get': onStoreKey(obj({ found: bool }, { value: json })),
  'store.set': command(obj({ path: str, key: str }, { value: json }), nil),
  'store.has': onStoreKey(bool),
  'store.delete': onStoreKey(bool),
  'store.clear': onStore(nil),
  'store.reset': onStore(nil),
  'store.keys': onStore(listOf(str)),
  'store.values': onStore(listOf(json)),
  'store.entries': onStore(listOf(pair(str, json))),
  'store.length': onStore(int),
  'store.reload': onStore(nil),
  'store.save': onStore(nil),
  'protection.protect': command(obj({ text: str }), str),
  'protection.unprotect': command(obj({ data: str }), str),
};
