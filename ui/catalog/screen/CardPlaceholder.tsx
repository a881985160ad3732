import { Skeleton, useTheme } from '../../kit';

/** A shimmering card shown while a page of the list loads. */
export function CardPlaceholder() {
  const { tokens } = useTheme();
  return (
    <div
      data-testid="catalog-card-placeholder"
      aria-hidden
      style={{
        display: 'flex',
        flexDirection: 'column',
        gap: 12,
        padding: 16,
        borderRadius: 16,
        background: tokens.backgrounds.level2,
      }}
    >
      <Skeleton circle height={52} />
      <Skeleton height={18} width="60%" />
      <div style={{ display: 'flex', flexDirection: 'column', gap: 6 }}>
        <Skeleton height={12} />
        <Skeleton height={12} width="66%" />
        <Skeleton height={12} width="30%" />
      </div>
      <Skeleton height={28} radius={14} />
    </div>
  );
}
