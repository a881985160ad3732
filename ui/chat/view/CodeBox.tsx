import { useEffect, useState } from 'react';
import { useTheme } from '../../kit';
import { highlightToHtml, isLanguageReady, loadLanguage, normaliseLanguage } from './highlight';

export const MONOSPACE_FONTS = 'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, monospace';

export interface CodeBoxProps {
  code: string;
  /** The fence's language; plain text when absent. */
  language?: string;
  maxHeight?: number;
}

/** A bordered, scrolling box of highlighted code in the app's light or dark colours. */
export function CodeBox({ code, language, maxHeight = 300 }: CodeBoxProps) {
  const { tokens, mode } = useTheme();
  const name = normaliseLanguage(language);
  const [, setLoaded] = useState(0);
  useEffect(() => {
    if (isLanguageReady(name)) return;
    let alive = true;
    void loadLanguage(name).then((ready) => {
      if (alive && ready) setLoaded((count) => count + 1);
    });
    return () => {
      alive = false;
    };
  }, [name]);
  const html = highlightToHtml(code, name);
  return (
    <pre
      className="chat-code-box"
      data-code-theme={mode}
      data-language={name}
      // Scrollable regions must be reachable by keyboard to be read in full.
      tabIndex={0}
      style={{
        margin: '0 0 0.6em',
        border: `1px solid ${tokens.separator.vibrant}`,
        borderRadius: 8,
        padding: 12,
        maxHeight,
        overflow: 'auto',
        background: 'transparent',
        fontFamily: MONOSPACE_FONTS,
        fontSize: 13,
        lineHeight: 1.5,
        whiteSpace: 'pre-wrap',
        wordBreak: 'break-all',
        color: tokens.labels.primary,
      }}
    >
      {html === undefined ? (
        <code>{code}</code>
      ) : (
        <code dangerouslySetInnerHTML={{ __html: html }} />
      )}
    </pre>
  );
}
