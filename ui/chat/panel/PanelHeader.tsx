import { useTranslation } from '../../i18n';
import { AgentAvatar, Button, Icon, Text, useTheme } from '../../kit';

export interface PanelHeaderProps {
  agentName: string;
  agentIcon: string | undefined;
  /** Opens the agent's home; absent on the home itself, where the name shows the agent's picture. */
  onAgentNameClick?: () => void;
  onPlusClick?: () => void;
  /** Shown when the sidebar is collapsed. */
  onExpandSidebar?: () => void;
}

/** The panel's header: the sidebar's expand control, the new-chat control and the agent's name. */
export function PanelHeader({
  agentName,
  agentIcon,
  onAgentNameClick,
  onPlusClick,
  onExpandSidebar,
}: PanelHeaderProps) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const home = onAgentNameClick === undefined;
  return (
    <header style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
      {onExpandSidebar && (
        <Button
          variant="ghost-neutral"
          icon="ChevronRight"
          aria-label={t('sidebar.toggle.expand')}
          aria-keyshortcuts="Control+B"
          data-testid="sidebar-expand"
          onPress={onExpandSidebar}
        />
      )}
      {onPlusClick && (
        <Button
          variant="ghost-neutral"
          icon="SquarePen"
          aria-label={t('chat.newChat')}
          onPress={onPlusClick}
        />
      )}
      <div
        style={{
          flex: 1,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 6,
        }}
      >
        {/* The agent's name is the screen's heading; the pill inside it keeps its look. */}
        <h1
          style={{
            margin: 0,
            width: '100%',
            display: 'flex',
            justifyContent: 'center',
            font: 'inherit',
          }}
        >
          <button
            type="button"
            className="chat-focusable"
            onClick={onAgentNameClick}
            disabled={home}
            style={{
              display: 'inline-flex',
              alignItems: 'center',
              gap: 6,
              minWidth: 96,
              maxWidth: '60%',
              justifyContent: 'center',
              padding: '4px 12px',
              borderRadius: 999,
              border: 'none',
              background: tokens.fillsOpaque.quaternary,
              color: tokens.labels.primary,
              cursor: home ? 'default' : 'pointer',
            }}
          >
            {home && <AgentAvatar imageUrl={agentIcon} size="xxxs" />}
            <Text textStyle="subheadline" bold lineLimit={1}>
              {agentName}
            </Text>
            {!home && <Icon name="ChevronDown" size={14} aria-hidden />}
          </button>
        </h1>
      </div>
      <span style={{ width: 56 }} />
    </header>
  );
}
