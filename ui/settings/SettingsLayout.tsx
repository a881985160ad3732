/**
 * The frame of every "/settings" route: a header with the sidebar's expand control (only while the
 * sidebar is collapsed), back and forward buttons and the title, above a centred content column.
 */
import { useState, type ReactNode } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { translate } from '../i18n';
import { ButtonGroup, Icon, Text } from '../kit';
import { useSettingsLayout } from './SettingsLayoutContext';
import { settingsTitleKey } from './settings-title';

export interface SettingsSidebarControl {
  collapsed: boolean;
  toggleSidebar: () => void;
}

export interface SettingsLayoutProps {
  /** The sidebar's state; without it the expand control is never shown. */
  sidebar?: SettingsSidebarControl;
  /** The content; the matched child route when not given. */
  children?: ReactNode;
}

export function SettingsLayout({ sidebar, children }: SettingsLayoutProps) {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const { title } = useSettingsLayout();
  // Forward is possible only after going back from here; a fresh layout starts without it.
  const [canGoForward, setCanGoForward] = useState(false);
  const titleKey = settingsTitleKey(pathname);
  const shownTitle = title ?? (titleKey ? translate(titleKey) : undefined);

  return (
    <div
      data-testid="settings-layout"
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        height: '100%',
        width: '100%',
      }}
    >
      <header
        style={{
          display: 'flex',
          flexDirection: 'row',
          alignItems: 'center',
          gap: 10,
          padding: 8,
          width: '100%',
          position: 'relative',
          zIndex: 1,
        }}
      >
        {sidebar?.collapsed && (
          <ButtonGroup
            items={[
              {
                key: 'expand',
                icon: <Icon name="ChevronLeft" size={14} />,
                variant: 'ghost-neutral',
                'aria-label': translate('sidebar.toggle.expand'),
                onPress: sidebar.toggleSidebar,
              },
            ]}
          />
        )}
        <ButtonGroup
          shadow
          separators
          items={[
            {
              key: 'back',
              icon: <Icon name="ChevronLeft" size={14} />,
              variant: 'ghost-neutral',
              name: 'settings-back',
              'aria-label': translate('settings.navigation.back'),
              onPress: () => {
                void navigate(-1);
                setCanGoForward(true);
              },
            },
            {
              key: 'forward',
              icon: <Icon name="ChevronRight" size={14} />,
              variant: 'ghost-neutral',
              disabled: !canGoForward,
              name: 'settings-forward',
              'aria-label': translate('settings.navigation.forward'),
              onPress: () => {
                void navigate(1);
                setCanGoForward(false);
              },
            },
          ]}
        />
        {shownTitle !== undefined && (
          <Text as="h1" textStyle="headline" lineLimit={1}>
            {shownTitle}
          </Text>
        )}
      </header>
      <div
        style={{
          display: 'flex',
          flexDirection: 'column',
          gap: 10,
          width: '100%',
          maxWidth: 800,
          height: '100%',
          padding: '10px 8px',
          minHeight: 0,
        }}
      >
        {children ?? <Outlet />}
      </div>
    </div>
  );
}
