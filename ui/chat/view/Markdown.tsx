import { memo, useMemo, type CSSProperties, type ReactNode } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { useTextStyle, useTheme, withAlpha, type TextStyleName } from '../../kit';
import { AgentImage } from './AgentImage';
import { AgentLink } from './AgentLink';
import { CodeBox, MONOSPACE_FONTS } from './CodeBox';
import { blockRuns, splitMarkdownBlocks } from './markdownBlocks';

/** The kit's text style, the same object while its values stay the same (memoised blocks rely on it). */
function useStableTextStyle(name: TextStyleName): CSSProperties {
  const key = JSON.stringify(useTextStyle(name));
  return useMemo(() => JSON.parse(key) as CSSProperties, [key]);
}

function textOf(children: ReactNode): string {
  if (typeof children === 'string') return children;
  if (Array.isArray(children)) return children.map(textOf).join('');
  return '';
}

function useComponents(): Components {
  const { tokens } = useTheme();
  const title1 = useStableTextStyle('title1');
  const title2 = useStableTextStyle('title2');
  const title3 = useStableTextStyle('title3');
  const headline = useStableTextStyle('headline');
  const subheadline = useStableTextStyle('subheadline');
  const footnote = useStableTextStyle('footnote');
  return useMemo(() => {
    const headings = [title1, title2, title3, headline, subheadline, footnote];
    const heading =
      (level: number) =>
      ({ children }: { children?: ReactNode }) => {
        const Tag = `h${level + 1}` as 'h1';
        const color = level === 5 ? tokens.labels.secondary : tokens.labels.primary;
        return <Tag style={{ ...headings[level], color }}>{children}</Tag>;
      };
    const cell: CSSProperties = {
      padding: '10px 12px',
      border: `0.5px solid ${tokens.separator.vibrant}`,
      minWidth: 96,
      textAlign: 'left',
    };
    return {
      h1: heading(0),
      h2: heading(1),
      h3: heading(2),
      h4: heading(3),
      h5: heading(4),
      h6: heading(5),
      a: ({ href, children }) => <AgentLink href={href}>{children}</AgentLink>,
      blockquote: ({ children }) => (
        <blockquote
          style={{
            margin: '0 0 0.6em',
            padding: '8px 12px',
            borderLeft: `4px solid ${tokens.accents.brand}`,
            borderRadius: 8,
            background: withAlpha(tokens.accents.brand, 0.08),
          }}
        >
          {children}
        </blockquote>
      ),
      pre: ({ children }) => <>{children}</>,
      code: ({ className, children, node }) => {
        const language = /language-([\w+#.-]+)/.exec(className ?? '')?.[1];
        const isBlock =
          language !== undefined ||
          (node?.position && node.position.start.line !== node.position.end.line) ||
          textOf(children).endsWith('\n');
        if (isBlock) {
          return <CodeBox code={textOf(children).replace(/\n$/, '')} language={language} />;
        }
        return (
          <code
            style={{
              ...footnote,
              fontFamily: MONOSPACE_FONTS,
              fontWeight: 500,
              padding: '1px 4px',
              borderRadius: 4,
              background: tokens.fillsOpaque.quaternary,
            }}
          >
            {children}
          </code>
        );
      },
      table: ({ children }) => (
        <div
          tabIndex={0}
          style={{
            overflowX: 'auto',
            borderRadius: 16,
            border: `0.5px solid ${tokens.separator.vibrant}`,
            margin: '0 0 0.6em',
          }}
        >
          <table style={{ borderCollapse: 'collapse', width: '100%' }}>{children}</table>
        </div>
      ),
      th: ({ children, style }) => <th style={{ ...cell, ...style }}>{children}</th>,
      td: ({ children, style }) => <td style={{ ...cell, ...style }}>{children}</td>,
      // No request for an agent's image until the user asks for it.
      img: ({ src, alt }) => (
        <AgentImage src={typeof src === 'string' ? src : undefined} alt={alt ?? ''} />
      ),
    } satisfies Components;
  }, [tokens, title1, title2, title3, headline, subheadline, footnote]);
}

const remarkPlugins = [remarkGfm];

const MarkdownBlock = memo(function MarkdownBlock({
  source,
  components,
}: {
  source: string;
  components: Components;
}) {
  return (
    <ReactMarkdown remarkPlugins={remarkPlugins} components={components}>
      {source}
    </ReactMarkdown>
  );
});

/**
 * A reply's answer as markdown, block by block (consecutive finished blocks in runs of some
 * hundred characters, parsed together), in the callout size of the current text size.
 * With `drawnBlocks`, only that many blocks are markdown yet and the rest shows as plain text.
 */
export const Markdown = memo(function Markdown({
  text,
  drawnBlocks = Number.POSITIVE_INFINITY,
}: {
  text: string;
  drawnBlocks?: number;
}) {
  const { tokens } = useTheme();
  const callout = useStableTextStyle('callout');
  const components = useComponents();
  const blocks = useMemo(() => splitMarkdownBlocks(text), [text]);
  const runs = useMemo(() => blockRuns(blocks, drawnBlocks), [blocks, drawnBlocks]);
  const rest = drawnBlocks < blocks.length ? blocks.slice(drawnBlocks).join('\n') : '';
  return (
    <div className="chat-markdown" style={{ ...callout, color: tokens.labels.primary }}>
      {runs
        .filter((run) => run.start < drawnBlocks)
        .map((run) => (
          <MarkdownBlock key={run.start} source={run.source} components={components} />
        ))}
      {rest !== '' && <div style={{ whiteSpace: 'pre-wrap' }}>{rest}</div>}
    </div>
  );
});
