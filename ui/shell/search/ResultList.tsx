import { translate } from '../../i18n';
import { AgentAvatar, Text } from '../../kit';
import type { ResultSection } from './search-results';

export interface ResultListProps {
  sections: readonly ResultSection[];
  /** Shown in place of the list ("Loading…", "No chats found"). */
  message?: string;
  onChoose: (href: string) => void;
}

/** The search results under their day labels. */
export function ResultList({ sections, message, onChoose }: ResultListProps) {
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
    <div data-testid="chat-search-results">
      {sections.map((section) => (
        <section key={section.key} aria-label={section.label} data-section-key={section.key}>
          <Text
            as="h3"
            textStyle="caption2"
            bold
            color="secondary"
            style={{ padding: '16px 16px 8px', margin: 0 }}
          >
            {section.label}
          </Text>
          {section.rows.map((row) => (
            <button
              key={row.href}
              type="button"
              data-href={row.href}
              className="shell-search-row shell-focus-ring"
              onClick={() => onChoose(row.href)}
            >
              <AgentAvatar size="xxs" shape="round" name={row.name} />
              <Text textStyle="footnote" lineLimit={1} style={{ flex: 1, minWidth: 0 }}>
                <bdi>{row.name.trim() === '' ? translate('sidebar.chats.untitled') : row.name}</bdi>
              </Text>
            </button>
          ))}
        </section>
      ))}
    </div>
  );
}
