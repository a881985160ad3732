import { Icon, useTheme } from '../../kit';

/** The small square mark of an MCP server. */
export function McpIcon() {
  const { tokens } = useTheme();
  return (
    <span
      aria-hidden
      style={{
        width: 28,
        height: 28,
        borderRadius: 8,
        flexShrink: 0,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        background: tokens.fillsOpaque.tertiary,
      }}
    >
      <Icon name="SlidersHorizontal" size={16} color={tokens.labels.secondary} />
    </span>
  );
}
