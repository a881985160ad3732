/**
 * The search results under their day labels. Only the rows near the visible part of the scrolling
 * box are drawn, so a long answer costs no more to show than a short one.
 */
import { useVirtualizer } from '@tanstack/react-virtual';
import { useMemo, type RefObject } from 'react';
import { translate } from '../../i18n';
import { CategoryAvatar } from '../../catalog';
import { Text } from '../../kit';
import type { ResultSection, SearchResultRow } from './search-results';

export interface ResultListProps {
  sections: readonly ResultSection[];
  /** Shown in place of the list ("Loading…", "No chats found"). */
  message?: string;
  onChoose: (href: string) => void;
  /** The scrolling box the list lies in. */
  scrollRef: RefObject<HTMLElement | null>;
}

type Line =
  | { kind: 'label'; key: string; label: string }
  | { kind: 'row'; key: string; row: SearchResultRow };

const LABEL_HEIGHT = 38;
const ROW_HEIGHT = 44;
/** The dialog's largest box: enough lines are drawn before the box has been measured. */
const INITIAL_RECT = { width: 640, height: 440 };

/**
 * Reports the scrolling box's size as it changes; a box not laid out yet (height 0) counts as the
 * dialog's largest, so the first lines are drawn at once.
 */
function observeBox(
  instance: { scrollElement: Element | null },
  report: (rect: { width: number; height: number }) => void,
): () => void {
  const element = instance.scrollElement;
  const measure = () => {
    const rect = element?.getBoundingClientRect();
    report(rect && rect.height > 0 ? { width: rect.width, height: rect.height } : INITIAL_RECT);
  };
  measure();
  if (!element || typeof ResizeObserver === 'undefined') return () => {};
  const observer = new ResizeObserver(measure);
  observer.observe(element);
  return () => observer.disconnect();
}

export function ResultList({ sections, message, onChoose, scrollRef }: ResultListProps) {
  const lines = useMemo(
    () =>
      sections.flatMap((section): Line[] => [
        { kind: 'label', key: section.key, label: section.label },
        ...section.rows.map((row): Line => ({ kind: 'row', key: row.href, row })),
      ]),
    [sections],
  );
  const virtualizer = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => (lines[index]?.kind === 'label' ? LABEL_HEIGHT : ROW_HEIGHT),
    getItemKey: (index) => lines[index]?.key ?? index,
    overscan: 8,
    initialRect: INITIAL_RECT,
    observeElementRect: observeBox,
  });

  if (message !== undefined) {
    return (
      <Text
        as="p"
        textStyle="footnote"
        color="secondary"
        data-testid="chat-search-message"
        style={{ textAlign: 'center', padding: '16px 0', margin: 0 }}
      >
        {message}
      </Text>
    );
  }
  return (
    <div
      data-testid="chat-search-results"
      role="list"
      style={{ position: 'relative', width: '100%', height: virtualizer.getTotalSize() }}
    >
      {virtualizer.getVirtualItems().map((item) => {
        const line = lines[item.index];
        if (!line) return null;
        return (
          <div
            key={item.key}
            role="listitem"
            data-index={item.index}
            data-section-label={line.kind === 'label' ? line.key : undefined}
            ref={virtualizer.measureElement}
            style={{
              position: 'absolute',
              top: 0,
              left: 0,
              width: '100%',
              transform: `translateY(${item.start}px)`,
            }}
          >
            {line.kind === 'label' ? (
              <Text
                as="h3"
                textStyle="caption2"
                bold
                color="secondary"
                style={{ padding: '16px 16px 8px', margin: 0 }}
              >
                {line.label}
              </Text>
            ) : (
              <button
                type="button"
                data-href={line.row.href}
                className="shell-search-row shell-focus-ring"
                onClick={() => onChoose(line.row.href)}
              >
                <CategoryAvatar size="xxs" shape="round" name={line.row.name} />
                <Text textStyle="footnote" lineLimit={1} style={{ flex: 1, minWidth: 0 }}>
                  <bdi>
                    {line.row.name.trim() === ''
                      ? translate('sidebar.chats.untitled')
                      : line.row.name}
                  </bdi>
                </Text>
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
