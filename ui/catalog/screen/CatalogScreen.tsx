import { useRef, useState } from 'react';
import { translate } from '../../i18n';
import {
  Button,
  ScrollArea,
  SegmentedControl,
  Text,
  backdropFiltersDrawn,
  solidOver,
  useTheme,
} from '../../kit';
import type { CatalogListItem } from '../../platform/records/marketplace';
import { ConnectionDialog } from '../connect/ConnectionDialog';
import { CatalogAgentsTab, UserAgentsTab } from './AgentTabs';
import { CatalogSearch } from './CatalogSearch';

export { SEARCH_DEBOUNCE_MS } from './CatalogSearch';

const HEADER_ROOM_PX = 72;

/**
 * The home screen: the user's agents and the catalog of predefined agents, in two tabs with one
 * shared search field, under a header that floats over the scrolling grid.
 */
export interface CatalogScreenProps {
  /** Shows the collapsed sidebar again; given only while the sidebar is collapsed. */
  onExpandSidebar?: () => void;
}

export function CatalogScreen({ onExpandSidebar }: CatalogScreenProps = {}) {
  const { tokens } = useTheme();
  const [tab, setTab] = useState(0);
  // The rested search text: typing itself redraws only the search field.
  const [search, setSearch] = useState('');
  const [launching, setLaunching] = useState<(CatalogListItem & { id: string }) | null>(null);
  const scrollRoot = useRef<HTMLDivElement>(null);

  return (
    <div
      data-testid="catalog-screen"
      style={{
        position: 'relative',
        display: 'flex',
        flexDirection: 'column',
        flex: 1,
        minHeight: 0,
      }}
    >
      {/* Positioned in the page area itself, so it keeps its left edge and width on any resize. */}
      <header
        style={{
          position: 'absolute',
          top: 0,
          left: 0,
          right: 0,
          zIndex: 2,
          display: 'grid',
          gridTemplateColumns: 'auto 1fr auto',
          alignItems: 'center',
          gap: 16,
          padding: '12px 16px',
          ...(backdropFiltersDrawn()
            ? {
                background: tokens.material.thin,
                backdropFilter: 'blur(20px)',
                WebkitBackdropFilter: 'blur(20px)',
              }
            : { background: solidOver(tokens.material.thin, tokens.backgrounds.level1) }),
          borderRadius: 16,
        }}
      >
        {/* The title cell: the sidebar's expand control while it is collapsed, then the title. */}
        <div style={{ display: 'flex', alignItems: 'center', gap: 8, minWidth: 0 }}>
          {onExpandSidebar && (
            <Button
              variant="ghost-neutral"
              icon="ChevronRight"
              aria-label={translate('sidebar.toggle.expand')}
              aria-keyshortcuts="Control+B"
              data-testid="sidebar-expand"
              onPress={onExpandSidebar}
            />
          )}
          <Text textStyle="title3" bold lineLimit={1} as="h1" style={{ margin: 0 }}>
            {translate('catalog.title')}
          </Text>
        </div>
        <div style={{ display: 'flex', justifyContent: 'center', minWidth: 0 }}>
          <SegmentedControl
            aria-label={translate('catalog.title')}
            segments={[translate('catalog.tabs.user'), translate('catalog.tabs.catalog')]}
            selectedIndex={tab}
            onSelect={setTab}
            style={{ minWidth: 0 }}
          />
        </div>
        <CatalogSearch onSearch={setSearch} />
      </header>
      <ScrollArea
        ref={scrollRoot}
        data-testid="catalog-scroll"
        style={{ flex: 1, minHeight: 0, paddingTop: HEADER_ROOM_PX, paddingBottom: 16 }}
      >
        {tab === 0 ? (
          <UserAgentsTab search={search} scrollRoot={scrollRoot} />
        ) : (
          <CatalogAgentsTab search={search} scrollRoot={scrollRoot} onLaunch={setLaunching} />
        )}
      </ScrollArea>
      <ConnectionDialog item={launching} onClose={() => setLaunching(null)} />
    </div>
  );
}
