import { Button, Text, useTheme } from '../../kit';
import { CategoryAvatar } from '../parts/CategoryAvatar';

export interface AgentCardProps {
  title: string;
  description: string;
  /** The name that picks the category art. */
  artName: string;
  logoUrl?: string;
  actionLabel: string;
  onAction: () => void;
}

/** Three lines of the description at the card's text size, reserved whether used or not. */
const DESCRIPTION_LINES = 3;

/**
 * A card of the catalog grid. Every part has a fixed size (the 52 px avatar slot, one title line,
 * three description lines), so nothing moves when a logo arrives or fails. Every card is laid out
 * even off screen: the grid grows by pages of 12, and skipping the layout of cards below the fold
 * left them blank for a moment while scrolling into view in the desktop web view.
 */
export function AgentCard({
  title,
  description,
  artName,
  logoUrl,
  actionLabel,
  onAction,
}: AgentCardProps) {
  const { tokens } = useTheme();
  return (
    <article
      data-testid="catalog-card"
      aria-label={title}
      style={{
        display: 'flex',
        flexDirection: 'column',
        gap: 12,
        padding: 16,
        borderRadius: 16,
        background: tokens.backgrounds.level2,
        boxShadow: tokens.boxShadow.level1,
        minWidth: 0,
      }}
    >
      <CategoryAvatar name={artName} ownImageUrl={logoUrl} size="l" />
      <div style={{ display: 'flex', flexDirection: 'column', gap: 4, flex: 1, minWidth: 0 }}>
        {/* Either direction of writing: an Arabic or Hebrew name reads right to left in place. */}
        <Text textStyle="headline" bold lineLimit={1} as="h2" dir="auto" style={{ margin: 0 }}>
          {title}
        </Text>
        <Text
          textStyle="subheadline"
          color="secondary"
          lineLimit={DESCRIPTION_LINES}
          as="p"
          dir="auto"
          style={{
            margin: 0,
            minHeight: `${DESCRIPTION_LINES * 1.35}em`,
            // A word longer than the card (a pasted link, a name without spaces) breaks inside it.
            overflowWrap: 'anywhere',
          }}
        >
          {description}
        </Text>
      </div>
      <Button
        variant="secondary"
        size="l"
        rounded
        fullWidth
        title={actionLabel}
        onPress={onAction}
      />
    </article>
  );
}
