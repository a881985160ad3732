import { useState } from 'react';
import { useTranslation } from '../../i18n';
import type { ReasoningStep } from '../../conversation/message';
import { Disclosure, Icon, Text, useTheme } from '../../kit';
import { CodeBox } from './CodeBox';

const TOGGLE_MS = 220;
const BODY_MAX_PX = 180;

type DataStep = Extract<ReasoningStep, { kind: 'data' }>;
export type ToolStatus = 'error' | 'completed' | 'running';

interface ToolResponse {
  isError?: unknown;
  content?: unknown;
}

function responseOf(step: DataStep): ToolResponse | undefined {
  const response = step.response;
  return typeof response === 'object' && response !== null ? (response as ToolResponse) : undefined;
}

export function toolStatus(step: DataStep): ToolStatus {
  const response = responseOf(step);
  if (response && response.isError === true) return 'error';
  if (response || step.isUpdated === true) return 'completed';
  return 'running';
}

function errorText(response: ToolResponse | undefined): string {
  if (!Array.isArray(response?.content)) return '';
  return response.content
    .filter(
      (item): item is { type: 'text'; text: string } =>
        typeof item === 'object' &&
        item !== null &&
        item.type === 'text' &&
        typeof item.text === 'string',
    )
    .map((item) => item.text)
    .join('');
}

/** One tool step of a reply: its name and status, and when expanded its response as JSON. */
export function ToolCard({ step }: { step: DataStep }) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const [open, setOpen] = useState(false);
  const status = toolStatus(step);
  const response = responseOf(step);
  const badge = {
    error: { color: tokens.accents.red, label: t('tool.status.error') },
    completed: { color: tokens.accents.green, label: t('tool.status.completed') },
    running: { color: tokens.labels.secondary, label: t('tool.status.running') },
  }[status];
  const json = JSON.stringify(response ?? step, null, 2);
  const failure = status === 'error' ? errorText(response) : '';

  return (
    <div
      data-tool-status={status}
      style={{
        border: `1px solid ${tokens.separator.vibrant}`,
        borderRadius: 12,
        padding: 12,
        alignSelf: 'stretch',
      }}
    >
      <Disclosure
        open={open}
        onToggle={() => setOpen((value) => !value)}
        durationMs={TOGGLE_MS}
        easing="ease-out"
        contentMaxHeight={BODY_MAX_PX + 60}
        headerClassName="chat-focusable"
        headerStyle={{
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          width: '100%',
          padding: 0,
          color: tokens.labels.primary,
        }}
        header={
          <>
            <Icon name="Settings" size={14} aria-hidden />
            <Text textStyle="footnote" bold lineLimit={1} style={{ flex: 1, textAlign: 'left' }}>
              {typeof step.name === 'string' && step.name !== '' ? step.name : '—'}
            </Text>
            <Text
              textStyle="caption1"
              style={{
                color: badge.color,
                border: `1px solid ${badge.color}`,
                borderRadius: 999,
                padding: '1px 8px',
              }}
            >
              {badge.label}
            </Text>
          </>
        }
      >
        <div style={{ paddingTop: 10 }}>
          {failure !== '' && (
            <div
              style={{
                display: 'flex',
                gap: 6,
                alignItems: 'flex-start',
                marginBottom: 8,
                color: tokens.accents.red,
              }}
            >
              <Icon name="TriangleAlert" size={14} aria-hidden />
              <Text textStyle="footnote" color="inherit">
                {failure}
              </Text>
            </div>
          )}
          <CodeBox code={json} language="json" maxHeight={BODY_MAX_PX} />
        </div>
      </Disclosure>
    </div>
  );
}
