import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from '../../i18n';
import type { ReasoningStep } from '../../conversation/message';
import { Disclosure, Icon, Text, useTheme } from '../../kit';
import { ToolCard } from './ToolCard';

const OPEN_MS = 280;
const EASE_OUT_CUBIC = 'cubic-bezier(0.33, 1, 0.68, 1)';

export interface ChatReasoningProps {
  text: string;
  steps: readonly ReasoningStep[] | undefined;
  thinking: boolean;
  durationSec: number | undefined;
}

const flat = (text: string) => text.replace(/\r?\n|\r/g, ' ');

/** Neighbouring text steps joined, so one paragraph of thought is one block. */
function mergeTextSteps(steps: readonly ReasoningStep[]): ReasoningStep[] {
  const merged: ReasoningStep[] = [];
  for (const step of steps) {
    const previous = merged[merged.length - 1];
    if (step.kind === 'text' && previous?.kind === 'text') {
      merged[merged.length - 1] = { kind: 'text', text: previous.text + step.text };
    } else {
      merged.push(step);
    }
  }
  return merged;
}

/**
 * The reasoning block of a reply: a header that says whether the agent is thinking or how long it
 * thought, and, opened, its thoughts and tool steps. It opens by itself while the agent thinks
 * and closes when it stops; the header toggles it.
 */
export function ChatReasoning({ text, steps, thinking, durationSec }: ChatReasoningProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const hasSteps = (steps?.length ?? 0) > 0;
  const hasContent = hasSteps || text.trim() !== '';
  const [open, setOpen] = useState(false);

  // Opens while thinking with content; closes once thinking stops.
  const wasThinking = useRef(false);
  useEffect(() => {
    if (thinking && hasContent) setOpen(true);
    else if (!thinking && wasThinking.current) setOpen(false);
    wasThinking.current = thinking;
  }, [thinking, hasContent]);

  const label = thinking
    ? t('chat.reasoning.thinking')
    : durationSec !== undefined
      ? t('chat.reasoning.thoughtSeconds', { seconds: durationSec })
      : t('chat.reasoning.thoughtPast');

  return (
    <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'flex-start' }}>
      <Disclosure
        open={open}
        onToggle={() => setOpen((value) => !value)}
        disabled={!hasContent}
        durationMs={OPEN_MS}
        easing={EASE_OUT_CUBIC}
        contentMaxHeight={4000}
        headerClassName="chat-focusable"
        headerStyle={{
          display: 'inline-flex',
          alignItems: 'center',
          gap: 6,
          padding: '2px 0',
          color: tokens.labels.secondary,
        }}
        header={
          <>
            <Icon name="Sparkles" size={13} aria-hidden />
            <Text
              textStyle="footnote"
              color="secondary"
              className={thinking ? 'chat-thinking-shimmer' : undefined}
              style={
                thinking
                  ? ({
                      '--chat-shimmer-base': tokens.labels.tertiary,
                      '--chat-shimmer-light': tokens.labels.primary,
                    } as CSSProperties)
                  : undefined
              }
            >
              {label}
            </Text>
          </>
        }
      >
        <div style={{ display: 'flex', flexDirection: 'column', gap: 8, paddingTop: 12 }}>
          {hasSteps ? (
            mergeTextSteps(steps!).map((step, index) =>
              step.kind === 'text' ? (
                <Text
                  key={index}
                  textStyle="footnote"
                  color="secondary"
                  as="p"
                  style={{ margin: 0 }}
                >
                  {flat(step.text)}
                </Text>
              ) : (
                <ToolCard key={step.id ?? index} step={step} />
              ),
            )
          ) : (
            <Text textStyle="footnote" color="secondary" as="p" style={{ margin: 0 }}>
              {flat(text)}
            </Text>
          )}
        </div>
      </Disclosure>
    </div>
  );
}
