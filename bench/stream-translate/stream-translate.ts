/**
 * Cost of translating a long streamed answer, against a baseline measured in the same run.
 *
 * A 50,000-character answer arrives one event per 20 characters (2,500 events), in two shapes:
 *   - cumulative status texts: every "working" status update repeats the whole reasoning so far;
 *   - artifact deltas: every artifact update carries only the next 20 characters.
 * The translator turns each into chat chunks. The baseline is a loop that only concatenates the
 * same 20-character deltas. For each shape the benchmark prints events per second over the whole
 * answer and the cost per event around 1k, 10k and 50k characters (the mean over the 50 events
 * before that point, median of the runs): ours, baseline and their ratio. Asserts nothing.
 *
 *   node --import tsx bench/stream-translate/stream-translate.ts [runs]
 */
import { StreamTranslator } from '../../ui/conversation/exchange/streamTranslator';
import type { A2aEvent } from '../../ui/conversation/exchange/events';
import { printRow } from '../lib/rows';

const ANSWER_CHARS = 50_000;
const STEP = 20;
const WINDOW = 50;
const MARKS = [1_000, 10_000, 50_000];
const RUNS = Math.max(3, Number(process.argv[2] ?? 15));

const WORDS =
  'агент отвечает потоком and the client keeps only the new end of every text, ' +
  'markdown tables | code `blocks` and lists\n- reasoning steps\n\n';

function answerText(): string {
  let text = '';
  while (text.length < ANSWER_CHARS) text += WORDS;
  return text.slice(0, ANSWER_CHARS);
}

/** A fresh flat copy, as a JSON parser hands each event's text over. */
const fresh = (text: string): string => JSON.parse(JSON.stringify(text)) as string;

function cumulativeStatusEvents(text: string): A2aEvent[] {
  const events: A2aEvent[] = [];
  for (let end = STEP; end <= text.length; end += STEP) {
    events.push({
      kind: 'status-update',
      taskId: 't',
      status: {
        state: 'working',
        message: {
          kind: 'message',
          messageId: 'm',
          role: 'agent',
          parts: [{ kind: 'text', text: fresh(text.slice(0, end)) }],
        },
      },
      final: false,
    });
  }
  return events;
}

function artifactDeltaEvents(text: string): A2aEvent[] {
  const events: A2aEvent[] = [];
  for (let start = 0; start < text.length; start += STEP) {
    events.push({
      kind: 'artifact-update',
      taskId: 't',
      artifact: {
        artifactId: 'answer',
        parts: [{ kind: 'text', text: fresh(text.slice(start, start + STEP)) }],
      },
      append: true,
    });
  }
  return events;
}

/** Nanoseconds spent on each event. */
function timeTranslator(events: A2aEvent[]): Float64Array {
  let chunks = 0;
  const translator = new StreamTranslator({
    write: () => {
      chunks += 1;
    },
    session: {},
    pinnedContext: true,
    reasoningEnabled: true,
    toolsEnabled: true,
  });
  translator.begin();
  const costs = new Float64Array(events.length);
  for (let i = 0; i < events.length; i++) {
    const started = process.hrtime.bigint();
    translator.handle(events[i]!);
    costs[i] = Number(process.hrtime.bigint() - started);
  }
  translator.finish();
  if (chunks < events.length) throw new Error('the translator wrote fewer chunks than events');
  return costs;
}

function timeBaseline(deltas: string[]): Float64Array {
  let text = '';
  const costs = new Float64Array(deltas.length);
  for (let i = 0; i < deltas.length; i++) {
    const started = process.hrtime.bigint();
    text += deltas[i]!;
    costs[i] = Number(process.hrtime.bigint() - started);
  }
  if (text.length !== ANSWER_CHARS) throw new Error('baseline lost characters');
  return costs;
}

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};

function windowMean(costs: Float64Array, mark: number): number {
  const endEvent = mark / STEP;
  let sum = 0;
  for (let i = endEvent - WINDOW; i < endEvent; i++) sum += costs[i]!;
  return sum / WINDOW;
}

const total = (costs: Float64Array): number => costs.reduce((a, b) => a + b, 0);

function report(name: string, short: string, makeEvents: () => A2aEvent[], deltas: string[]): void {
  const ours: Float64Array[] = [];
  const base: Float64Array[] = [];
  // One warm-up of each, then the measured runs.
  timeTranslator(makeEvents());
  timeBaseline(deltas);
  for (let run = 0; run < RUNS; run++) {
    ours.push(timeTranslator(makeEvents()));
    base.push(timeBaseline(deltas));
  }
  const events = deltas.length;
  const oursRate = events / (median(ours.map(total)) / 1e9);
  const baseRate = events / (median(base.map(total)) / 1e9);
  console.log(`\n${name}: ${events} events of ${STEP} characters, ${RUNS} runs (medians)`);
  console.log(
    `  events/s          ours ${oursRate.toFixed(0).padStart(12)}   baseline ${baseRate.toFixed(0).padStart(12)}   ratio ${(baseRate / oursRate).toFixed(1)}x`,
  );
  for (const mark of MARKS) {
    const o = median(ours.map((costs) => windowMean(costs, mark)));
    const b = median(base.map((costs) => windowMean(costs, mark)));
    if (mark !== MARKS[0])
      printRow({
        figure: `translator, ${short}, per event at ${mark / 1000}k chars`,
        ours: o / 1000,
        baseline: b / 1000,
        unit: 'µs',
        compare: 'ratio',
        target: 'flat as the answer grows',
        met: null,
      });
    console.log(
      `  at ${String(mark / 1000).padStart(2)}k chars  ours ${(o / 1000).toFixed(2).padStart(9)} µs/event   baseline ${(b / 1000).toFixed(3).padStart(7)} µs/event   ratio ${(o / b).toFixed(1)}x`,
    );
  }
}

const text = answerText();
const deltas: string[] = [];
for (let start = 0; start < text.length; start += STEP)
  deltas.push(text.slice(start, start + STEP));
console.log(`stream translation of a ${ANSWER_CHARS}-character answer, node ${process.version}`);
report(
  'cumulative status texts (reasoning)',
  'cumulative texts',
  () => cumulativeStatusEvents(text),
  deltas,
);
report('artifact deltas (answer)', 'deltas', () => artifactDeltaEvents(text), deltas);
