/** How an entry of the command table is written (see `./index.ts`). */
import { obj, type ObjectSchema, type Schema, type TypeOf } from '../schema';

export type WindowLabel = 'main' | 'splashscreen';

export interface CommandSpec<A, R> {
  readonly args: ObjectSchema<A>;
  readonly reply: Schema<R>;
  /** The windows whose pages hold the grant of this command. */
  readonly windows: readonly WindowLabel[];
}

/** A part of the table: the commands of one facility. */
export type CommandSection = Record<string, CommandSpec<unknown, unknown>>;

export type ArgsIn<S extends CommandSection, N extends keyof S> = TypeOf<S[N]['args']>;
export type ReplyIn<S extends CommandSection, N extends keyof S> = TypeOf<S[N]['reply']>;

const EVERY_WINDOW: readonly WindowLabel[] = ['main', 'splashscreen'];

export const NO_ARGS = obj({});

export const command = <A, R>(
  args: ObjectSchema<A>,
  reply: Schema<R>,
  windows = EVERY_WINDOW,
): CommandSpec<A, R> => ({ args, reply, windows });
