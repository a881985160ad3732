import { useState, type ReactNode } from 'react';
import { BUILD_PROFILE } from '../../config/profile';
import { AgentAvatar, AVATAR_SIZES, Avatar, type AvatarSize } from '../avatar/Avatar';
import { AlertDialog } from '../components/AlertDialog';
import { BaseItem } from '../components/BaseItem';
import { Button } from '../components/Button';
import type { ButtonVariant } from '../components/button-colors';
import { ButtonGroup } from '../components/ButtonGroup';
import { Disclosure } from '../components/Disclosure';
import { GlassPanel, GlassSurface } from '../components/Glass';
import type { GlassMaterial } from '../components/glass-style';
import { Menu } from '../components/Menu';
import { MessageBubble } from '../components/MessageBubble';
import { ScrollArea } from '../components/ScrollArea';
import { Search } from '../components/Search';
import { SegmentedControl } from '../components/SegmentedControl';
import { Sidebar, type SidebarEntry } from '../components/Sidebar';
import { Skeleton } from '../components/Skeleton';
import { Slider } from '../components/Slider';
import { FullAreaSpinner, StatusDot } from '../components/Spinner';
import { SunLoader } from '../components/SunLoader';
import { Switch } from '../components/Switch';
import { Text } from '../components/Text';
import { Tooltip } from '../components/Tooltip';
import { Icon, ICON_NAMES } from '../icons/Icon';
import { ThemeProvider, useTheme } from '../theme/ThemeProvider';
import type { AccentName, ThemeMode } from '../theme/tokens';
import {
  FONT_FAMILY,
  TEXT_SIZES,
  TEXT_STYLES,
  textSizeAtPosition,
  textSizePosition,
  type TextStyleName,
} from '../typography/type-scale';
import {
  TypographySettingsProvider,
  useTypographySettings,
} from '../typography/TypographySettingsProvider';

/** Sample agent art from the media location, for looking at avatars. */
function sampleArt(name: string): string {
  return `${BUILD_PROFILE.mediaBaseUrl}/zentrova-media/${name}.png`;
}

/**
 * Every kit component in both modes side by side, for looking at during development. Shown only
 * in development builds.
 */
export function Gallery() {
  return (
    <TypographySettingsProvider>
      <div style={{ fontFamily: FONT_FAMILY, minHeight: '100vh' }}>
        <TypographyControls />
        <div style={{ display: 'flex', alignItems: 'stretch' }}>
          {(['light', 'dark'] as const).map((mode) => (
            <ThemeProvider key={mode} preference={mode}>
              <GalleryColumn mode={mode} />
            </ThemeProvider>
          ))}
        </div>
      </div>
    </TypographySettingsProvider>
  );
}

function TypographyControls() {
  const { textSize, bold, setTextSize, setBold } = useTypographySettings();
  return (
    <ThemeProvider preference="light">
      <div
        data-testid="gallery-controls"
        style={{ display: 'flex', alignItems: 'center', gap: 16, padding: 12 }}
      >
        <Text textStyle="headline">Text size: {textSize}</Text>
        <div style={{ width: 300 }}>
          <Slider
            value={textSizePosition(textSize)}
            min={0}
            max={TEXT_SIZES.length - 1}
            stepped
            sizeLabels
            onValueChange={(position) => setTextSize(textSizeAtPosition(position))}
          />
        </div>
        <Text textStyle="subheadline">Bold</Text>
        <Switch size="small" value={bold} onValueChange={setBold} />
      </div>
    </ThemeProvider>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section style={{ display: 'flex', flexDirection: 'column', gap: 10, marginBottom: 28 }}>
      <Text textStyle="title3" bold as="h2">
        {title}
      </Text>
      {children}
    </section>
  );
}

function Row({ children, gap = 10 }: { children: ReactNode; gap?: number }) {
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap }}>{children}</div>
  );
}

const VARIANTS: ButtonVariant[] = [
  'neutral',
  'primary',
  'secondary',
  'destructive',
  'ghost-neutral',
  'ghost',
  'borderless',
];
const ACCENTS: AccentName[] = [
  'red',
  'orange',
  'yellow',
  'green',
  'mint',
  'teal',
  'cyan',
  'blue',
  'primary',
  'indigo',
  'purple',
  'pink',
  'gray',
  'brown',
];
const MATERIALS: GlassMaterial[] = ['ultraThin', 'thin', 'regular', 'thick', 'ultraThick'];

function GalleryColumn({ mode }: { mode: ThemeMode }) {
  const { tokens } = useTheme();
  const [switchOn, setSwitchOn] = useState(true);
  const [disclosed, setDisclosed] = useState(false);
  const [segment, setSegment] = useState(0);
  const [slider, setSlider] = useState(0.4);
  const [search, setSearch] = useState('');
  const [menuOpen, setMenuOpen] = useState(false);
  const [dialog, setDialog] = useState(false);
  const [selectedRow, setSelectedRow] = useState('/');

  const sidebarItems: SidebarEntry[] = [
    { kind: 'item', id: '/', label: 'Catalog', selectable: true, before: <Icon name="Plus" /> },
    {
      kind: 'section',
      id: 'section-agents',
      items: [
        {
          kind: 'item',
          id: 'a1',
          label: 'sales-agent',
          selectable: true,
          before: <AgentAvatar imageUrl={sampleArt('business')} size="xxs" />,
          menuItems: [{ id: 'delete', label: 'Delete', onSelect: () => {} }],
        },
        {
          kind: 'item',
          id: 'a2',
          label: 'sql-agent',
          selectable: true,
          before: <AgentAvatar imageUrl={sampleArt('data')} size="xxs" />,
        },
        { kind: 'item', id: 'loading-1', label: '', loading: true },
      ],
    },
    {
      kind: 'list',
      id: 'list-chats',
      label: 'Your chats',
      items: [
        {
          kind: 'item',
          id: 'c1',
          label: 'Quarterly report draft',
          selectable: true,
          menuItems: [{ id: 'delete', label: 'Delete', onSelect: () => {} }],
        },
        {
          kind: 'item',
          id: 'c2',
          label: 'Deploy checklist',
          description: 'A row with a description',
          selectable: true,
        },
      ],
    },
  ];

  return (
    <div
      data-testid={`gallery-${mode}`}
      style={{
        flex: 1,
        minWidth: 0,
        padding: 24,
        background: tokens.backgrounds.level1,
        color: tokens.labels.primary,
      }}
    >
      <Text textStyle="largeTitle" bold as="h1" style={{ marginBottom: 20 }}>
        {mode === 'light' ? 'Light' : 'Dark'}
      </Text>

      <Section title="Colours">
        <Row gap={6}>
          {ACCENTS.map((accent) => (
            <div
              key={accent}
              title={accent}
              style={{ width: 24, height: 24, borderRadius: 6, background: tokens.accents[accent] }}
            />
          ))}
        </Row>
        <Row gap={6}>
          {(['primary', 'secondary', 'tertiary', 'quaternary', 'quinary'] as const).map((role) => (
            <div key={role} style={{ display: 'flex', flexDirection: 'column', gap: 4 }}>
              <div
                style={{
                  width: 48,
                  height: 24,
                  borderRadius: 6,
                  background: tokens.fillsOpaque[role],
                }}
              />
              <div
                style={{
                  width: 48,
                  height: 24,
                  borderRadius: 6,
                  background: tokens.fillsVibrant[role],
                }}
              />
              <div
                style={{ width: 48, height: 24, borderRadius: 6, background: tokens.labels[role] }}
              />
            </div>
          ))}
          <div
            style={{
              width: 80,
              height: 80,
              borderRadius: 12,
              background: tokens.backgrounds.level2,
              boxShadow: tokens.boxShadow.level2,
            }}
          />
        </Row>
      </Section>

      <Section title="Text">
        {(Object.keys(TEXT_STYLES) as TextStyleName[]).map((style) => (
          <Text key={style} textStyle={style} as="div">
            {style} — Съешь же ещё этих мягких булок
          </Text>
        ))}
        <Row>
          <Text color="secondary">secondary</Text>
          <Text color="tertiary">tertiary</Text>
          <Text bold>bold</Text>
          <Text bold={false}>never bold</Text>
        </Row>
        <div style={{ width: 220 }}>
          <Text lineLimit={2} as="div">
            A long text clamped to two lines so that the rest of it is hidden behind an ellipsis at
            the end.
          </Text>
        </div>
      </Section>

      <Section title="Buttons">
        {VARIANTS.map((variant) => (
          <Row key={variant}>
            <Button variant={variant} title={variant} />
            <Button variant={variant} title="Icon" icon="Sparkles" />
            <Button variant={variant} title="Disabled" disabled />
            <Button variant={variant} title="Loading" loading />
            <Button variant={variant} icon="Copy" />
          </Row>
        ))}
        <Row>
          <Button size="s" variant="primary" title="Small" />
          <Button size="m" variant="primary" title="Medium" />
          <Button size="l" variant="primary" title="Large" />
          <Button size="l" variant="primary" title="Rounded" rounded />
          <Button size="l" icon="Plus" variant="secondary" />
        </Row>
        <Button variant="primary" size="l" fullWidth rounded title="Full width" />
        <Row>
          <ButtonGroup items={[{ icon: 'ChevronLeft' }, { icon: 'ChevronRight' }]} separators />
          <ButtonGroup
            glass={false}
            size="l"
            items={[{ title: 'One' }, { title: 'Two' }, { title: 'Three' }]}
            separators
          />
          <ButtonGroup
            size="s"
            shadow
            items={[
              { icon: 'Copy', size: 's' },
              { icon: 'RefreshCw', size: 's' },
            ]}
            buttonSize="s"
          />
        </Row>
      </Section>

      <Section title="Controls">
        <SegmentedControl
          segments={['Day', 'Week', 'Month']}
          selectedIndex={segment}
          onSelect={setSegment}
          style={{ width: 280 }}
        />
        <SegmentedControl
          segments={['Light', 'Dark']}
          variant="primary"
          size="s"
          defaultSelectedIndex={1}
          style={{ width: 200 }}
        />
        <SegmentedControl
          segments={['One', 'Two', 'Three']}
          size="l"
          glass
          shadow
          style={{ width: 320 }}
        />
        <Row>
          <Switch size="small" value={switchOn} onValueChange={setSwitchOn} />
          <Switch value={switchOn} onValueChange={setSwitchOn} />
          <Switch size="large" value={!switchOn} onValueChange={(value) => setSwitchOn(!value)} />
          <Switch value disabled />
          <Switch value={false} disabled />
        </Row>
        <div style={{ width: 300, display: 'flex', flexDirection: 'column', gap: 16 }}>
          <Slider value={slider} onValueChange={setSlider} />
          <Slider value={3} min={0} max={6} stepped sizeLabels />
          <Slider value={0.6} disabled />
        </div>
        <div style={{ width: 300, display: 'flex', flexDirection: 'column' }}>
          <Disclosure
            open={disclosed}
            onToggle={() => setDisclosed((value) => !value)}
            durationMs={220}
            easing="ease-out"
            contentMaxHeight={200}
            headerStyle={{ display: 'flex', alignItems: 'center', gap: 8, padding: 0 }}
            header={<Text textStyle="footnote">Disclosure</Text>}
          >
            <Text textStyle="footnote" color="secondary" as="p">
              The content under the header.
            </Text>
          </Disclosure>
        </div>
      </Section>

      <Section title="Search">
        <Search placeholder="Search" value={search} onValueChange={setSearch} />
        <Search placeholder="Rounded, small" shape="rounded" size="s" defaultValue="query" />
        <Search placeholder="Pill, extra large" shape="pill" size="xl" />
        <Search
          placeholder="Trigger without clear button"
          shape="pill"
          size="s"
          clearButton={false}
          onPress={() => setDialog(true)}
        />
        <Row>
          <Search placeholder="Expands" shape="pill" expandOnClick />
        </Row>
      </Section>

      <Section title="Icons">
        <Row gap={14}>
          {ICON_NAMES.map((name) => (
            <Tooltip key={name} content={name}>
              <Icon name={name} size={20} />
            </Tooltip>
          ))}
        </Row>
      </Section>

      <Section title="Avatars">
        <Row>
          {(Object.keys(AVATAR_SIZES) as AvatarSize[]).map((size) => (
            <Avatar key={size} size={size}>
              <Icon
                name="User"
                size={Math.round(AVATAR_SIZES[size] / 2)}
                color={tokens.labels.secondary}
              />
            </Avatar>
          ))}
        </Row>
        <Row>
          {['business', 'integrations', 'infrastructure', 'data', 'development', 'chat'].map(
            (name) => (
              <AgentAvatar key={name} imageUrl={sampleArt(name)} size="ml" shape="square" shadow />
            ),
          )}
          <AgentAvatar size="m">
            <Icon name="CloudAgent" color={tokens.labels.white} />
          </AgentAvatar>
        </Row>
      </Section>

      <Section title="Glass">
        <div
          style={{
            position: 'relative',
            padding: 20,
            borderRadius: 20,
            background: `linear-gradient(135deg, ${tokens.accents.indigo}, ${tokens.accents.mint} 50%, ${tokens.accents.orange})`,
            display: 'flex',
            flexWrap: 'wrap',
            gap: 12,
          }}
        >
          {MATERIALS.map((material) => (
            <GlassSurface
              key={material}
              material={material}
              cornerRadius={18}
              style={{
                width: 110,
                height: 70,
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
              }}
            >
              <Text textStyle="caption1">{material}</Text>
            </GlassSurface>
          ))}
          <GlassSurface
            effect="clear"
            cornerRadius={18}
            style={{
              width: 110,
              height: 70,
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
            }}
          >
            <Text textStyle="caption1">clear</Text>
          </GlassSurface>
          <GlassPanel cornerRadius={18} innerStyle={{ padding: 12 }}>
            <Text textStyle="footnote">Glass panel</Text>
          </GlassPanel>
          <GlassPanel glass={false} cornerRadius={18} innerStyle={{ padding: 12 }}>
            <Text textStyle="footnote">Plain panel</Text>
          </GlassPanel>
        </div>
      </Section>

      <Section title="Loading">
        <Skeleton />
        <Row>
          <Skeleton width={120} height={40} radius={12} />
          <Skeleton circle height={40} />
        </Row>
        <Row gap={16}>
          <SunLoader size="xs" />
          <SunLoader size="s" />
          <SunLoader size="m" />
          <SunLoader size="l" />
          <SunLoader size="l" color={tokens.labels.primary} />
          {ACCENTS.slice(0, 6).map((accent) => (
            <StatusDot key={accent} accent={accent} />
          ))}
        </Row>
        <div
          style={{
            height: 90,
            borderRadius: 12,
            background: tokens.fillsOpaque.quaternary,
            display: 'flex',
          }}
        >
          <FullAreaSpinner />
        </div>
      </Section>

      <Section title="Scroll areas">
        <Row>
          {(['auto', 'always'] as const).map((bar) => (
            <ScrollArea
              key={bar}
              bar={bar}
              style={{
                width: 200,
                height: 90,
                borderRadius: 8,
                background: tokens.fillsOpaque.quaternary,
                padding: 8,
              }}
            >
              {Array.from({ length: 12 }, (_, index) => (
                <Text key={index} textStyle="footnote" as="div">
                  {bar} line {index + 1}
                </Text>
              ))}
            </ScrollArea>
          ))}
        </Row>
      </Section>

      <Section title="Messages">
        <div style={{ display: 'flex', flexDirection: 'column', gap: 6, maxWidth: 320 }}>
          <MessageBubble role="user" style={{ alignSelf: 'flex-end' }}>
            Смотрим, как это выглядит
          </MessageBubble>
          <MessageBubble style={{ alignSelf: 'flex-start' }}>
            Видно все четко, можно продолжать
          </MessageBubble>
          <MessageBubble
            role="user"
            header="With links and a thumbnail"
            links={[{ label: 'example.pdf', onPress: () => {} }]}
            thumbnails={[
              {
                id: 't1',
                src:
                  'data:image/svg+xml,' +
                  encodeURIComponent(
                    '<svg xmlns="http://www.w3.org/2000/svg" width="56" height="56"><rect width="56" height="56" fill="#6155f5"/></svg>',
                  ),
                onRemove: () => {},
                removeLabel: 'Remove',
              },
            ]}
            style={{ alignSelf: 'flex-end' }}
          >
            Attached
          </MessageBubble>
        </div>
      </Section>

      <Section title="Menus, dialogs, tooltips">
        <Row>
          <Menu
            open={menuOpen}
            onDismiss={() => setMenuOpen(false)}
            items={[
              { id: 'rename', label: 'Rename', icon: 'SquarePen' },
              { id: 'copy', label: 'Copy', icon: 'Copy', description: 'With a description' },
              { id: 'delete', label: 'Delete', icon: 'X', divider: true, destructive: true },
            ]}
          >
            <Button
              title="Open menu"
              icon="Ellipsis"
              onPress={() => setMenuOpen((open) => !open)}
            />
          </Menu>
          <Button title="Open dialog" variant="secondary" onPress={() => setDialog(true)} />
          <Tooltip content="A tooltip">
            <Button title="Hover me" variant="ghost" />
          </Tooltip>
        </Row>
        <AlertDialog
          visible={dialog}
          title="Delete chat?"
          message="The chat and its history will be removed."
          actions={[
            { label: 'Cancel', role: 'secondary' },
            { label: 'Delete', role: 'destructive' },
          ]}
          onDismiss={() => setDialog(false)}
        />
      </Section>

      <Section title="Sidebar">
        <div
          style={{
            height: 420,
            display: 'flex',
            borderRadius: 16,
            overflow: 'hidden',
            border: `1px solid ${tokens.labels.quinary}`,
          }}
        >
          <Sidebar
            expanded
            items={sidebarItems}
            defaultUnfoldedIds={['list-chats']}
            selectedId={selectedRow}
            onItemClick={setSelectedRow}
            header={
              <Search
                size="s"
                shape="pill"
                placeholder="Chat search"
                clearButton={false}
                onPress={() => {}}
              />
            }
            footer={
              <BaseItem
                label="Jane Doe"
                before={
                  <Avatar size="xs">
                    <Icon name="User" color={tokens.labels.secondary} />
                  </Avatar>
                }
              />
            }
          />
          <div style={{ flex: 1, background: tokens.backgrounds.level1 }} />
        </div>
      </Section>
    </div>
  );
}
