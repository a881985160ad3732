/**
 * Writes the table of host commands (ui/host/commands) as JSON, for the host's test
 * `command_table_test`, which holds the commands the host registers against it. The build of the
 * host's tests runs this, so the table exists once, in TypeScript, and both sides are checked
 * against the same text.
 *
 * Each argument is written as the host's dispatcher checks it: its key, its JSON type ("string",
 * "number", "integer", "boolean", "object", "array", or "any" for a value of several types) and
 * whether it is required. The reply's schema is written as well, for readers; the host's test does
 * not need it.
 *
 *   node --import tsx scripts/host-command-table.ts <output.json>
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { HOST_COMMANDS, HOST_ERROR_CODES, HOST_EVENTS } from '../ui/host/commands';
import type { SchemaNode } from '../ui/host/schema';

function argType(schema: SchemaNode): string {
  switch (schema.kind) {
    case 'literal':
      return 'string';
    case 'tuple':
      return 'array';
    case 'json':
    case 'union':
    case 'null':
      return 'any';
    default:
      return schema.kind;
  }
}

const table = {
  commands: Object.entries(HOST_COMMANDS).map(([name, spec]) => ({
    name,
    windows: spec.windows,
    args: Object.entries(spec.args.fields).map(([key, schema]) => ({
      key,
      type: argType(schema),
      required: !spec.args.optional.includes(key),
    })),
    reply: spec.reply,
  })),
  events: HOST_EVENTS,
  errorCodes: HOST_ERROR_CODES,
};

const output = process.argv[2];
if (!output) {
  console.error('usage: node --import tsx scripts/host-command-table.ts <output.json>');
  process.exit(2);
}
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, `${JSON.stringify(table, null, 2)}\n`);
