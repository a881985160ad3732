import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { formatInterfaceDate, translate } from '../../i18n';
import { Button, Menu, Text, useReducedMotion, useTextStyle, useTheme } from '../../kit';
import { useDeleteSession, useRenameSession } from '../../platform/queries';
import { useScreenHost } from '../../settings';
import { agentText } from '../parts/texts';
import { agentChatPath, CHAT_ROUTE, chatPath } from '../routes';
import {
  CHAT_NAME_MAX_LENGTH,
  previewText,
  renameDecision,
  type ChatPreviewRecord,
} from './chat-preview-text';

export interface ChatPreviewProps {
  chat: ChatPreviewRecord;
  route?: string;
}

/** The rename field reacts to losing focus only once the mode and the focus have settled. */
const READY_AFTER_MS = 120;
const FOCUSED_FOR_MS = 100;
const BLUR_JUDGED_AFTER_MS = 50;

/** A chat row of the agent page: name, last message, date; rename and delete from its menu. */
export function ChatPreview({ chat, route = CHAT_ROUTE }: ChatPreviewProps) {
  const { tokens } = useTheme();
  const nameFont = useTextStyle('caption2');
  const reduced = useReducedMotion();
  const navigate = useNavigate();
  const { dialog } = useScreenHost();
  const [params] = useSearchParams();
  const rename = useRenameSession(chat.agentId);
  const remove = useDeleteSession();
  const [hovered, setHovered] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [draft, setDraft] = useState(chat.name);
  const [problem, setProblem] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const submitting = useRef(false);
  const renameStartedAt = useRef(0);
  const focusedAt = useRef<number | null>(null);

  const row = useRef<HTMLDivElement>(null);
  // Set when rename mode ends by Enter or Escape: the focus goes back to the row rather than to
  // the page's start, so a keyboard user goes on from where they were.
  const refocusRow = useRef(false);

  useEffect(() => {
    if (!renaming) {
      if (refocusRow.current) row.current?.focus();
      refocusRow.current = false;
      return;
    }
    field.current?.focus();
    field.current?.select();
  }, [renaming]);

  const leaveRename = () => {
    setRenaming(false);
    focusedAt.current = null;
  };

  const submit = async (byKey = false) => {
    refocusRow.current = byKey;
    if (submitting.current) return;
    const decision = renameDecision(chat.name, draft);
    switch (decision.kind) {
      case 'restore':
        setDraft(chat.name);
        leaveRename();
        return;
      case 'unchanged':
        leaveRename();
        return;
      case 'tooLong':
        setProblem(agentText('nameTooLong', { value: CHAT_NAME_MAX_LENGTH }));
        return;
      case 'send':
        break;
      default:
        decision satisfies never;
    }
    submitting.current = true;
    setProblem(null);
    try {
      await rename.mutateAsync({ chat, name: decision.name });
    } catch {
      setDraft(chat.name);
    } finally {
      submitting.current = false;
      leaveRename();
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void submit(true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      refocusRow.current = true;
      setDraft(chat.name);
      setProblem(null);
      leaveRename();
    }
  };

  const onBlur = () => {
    setTimeout(() => {
      const now = Date.now();
      const focused = focusedAt.current;
      if (document.activeElement === field.current) return;
      if (now - renameStartedAt.current < READY_AFTER_MS) return;
      if (focused === null || now - focused < FOCUSED_FOR_MS + BLUR_JUDGED_AFTER_MS) return;
      void submit();
    }, BLUR_JUDGED_AFTER_MS);
  };

  const confirmDelete = async () => {
    const confirmed = await dialog.askConfirmation({
      title: translate('modals.deleteChat.title'),
      message: translate('modals.deleteChat.description'),
      okLabel: translate('modals.deleteChat.delete'),
      cancelLabel: translate('modals.deleteChat.cancel'),
      destructive: true,
    });
    if (!confirmed) return;
    try {
      await remove.mutateAsync({
        chatId: chat.id,
        agentId: chat.agentId,
        ...(chat.chatStorage ? { chatStorage: chat.chatStorage } : {}),
      });
      setProblem(null);
      if (params.get('chatId') === chat.id) {
        await navigate(agentChatPath(chat.agentId), { replace: true });
      }
    } catch {
      setProblem(agentText('deleteFailed'));
    }
  };

  const open = () => {
    if (!renaming) void navigate(chatPath(chat.agentId, chat.id, route));
  };
  const showMore = hovered || menuOpen;
  const swap = reduced ? 'none' : 'opacity 160ms ease, transform 160ms ease';
  const preview = previewText(chat);

  return (
    <div
      ref={row}
      data-testid="chat-preview"
      role="link"
      tabIndex={renaming ? -1 : 0}
      aria-label={chat.name}
      onClick={open}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && event.key === 'Enter') open();
      }}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      onFocus={() => setHovered(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setHovered(false);
      }}
      style={{
        display: 'flex',
        alignItems: 'flex-start',
        gap: 8,
        padding: 12,
        borderRadius: 12,
        cursor: renaming ? 'default' : 'pointer',
        background: showMore ? tokens.fillsOpaque.tertiary : 'transparent',
        transition: reduced ? 'none' : 'background-color 200ms ease',
        contentVisibility: 'auto',
        containIntrinsicSize: 'auto 64px',
      }}
    >
      <div style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 2 }}>
        {renaming ? (
          <input
            ref={field}
            value={draft}
            aria-label={translate('sidebar.chats.menu.rename')}
            aria-invalid={problem ? true : undefined}
            placeholder={translate(
              'sidebar.chats.rename.placeholder',
              undefined,
              agentText('renamePlaceholder'),
            )}
            onChange={(event) => {
              setDraft(event.target.value);
              setProblem(null);
            }}
            onKeyDown={onKeyDown}
            onFocus={() => {
              focusedAt.current = Date.now();
            }}
            onBlur={onBlur}
            onClick={(event) => event.stopPropagation()}
            style={{
              // Drawn as the name it replaces, at the text size the settings chose.
              ...nameFont,
              lineHeight: 1.12,
              padding: '2px 4px',
              borderRadius: 6,
              border: 'none',
              color: tokens.labels.primary,
              background: `color-mix(in srgb, ${tokens.controls.tint} 40%, transparent)`,
            }}
          />
        ) : (
          <Text textStyle="caption2" lineLimit={1} style={{ lineHeight: 1.12 }}>
            {chat.name}
          </Text>
        )}
        <Text
          textStyle="caption2"
          color="secondary"
          lineLimit={2}
          style={{ overflowWrap: 'anywhere' }}
        >
          {preview}
        </Text>
        {problem && (
          <Text role="alert" textStyle="caption2" color={tokens.accents.red}>
            {problem}
          </Text>
        )}
      </div>
      <div
        style={{ position: 'relative', width: 72, height: 28, flexShrink: 0 }}
        onClick={(event) => event.stopPropagation()}
      >
        <Text
          textStyle="caption2"
          color="secondary"
          aria-hidden={showMore}
          style={{
            position: 'absolute',
            right: 0,
            top: 6,
            whiteSpace: 'nowrap',
            opacity: showMore ? 0 : 1,
            transform: showMore ? 'scale(0.8)' : 'none',
            transition: swap,
          }}
        >
          {chat.updatedTime ? formatInterfaceDate(chat.updatedTime, 'DATE_MONTH') : ''}
        </Text>
        <div
          style={{
            position: 'absolute',
            right: 0,
            top: 0,
            opacity: showMore ? 1 : 0,
            transform: showMore ? 'none' : 'scale(0.8)',
            transition: reduced ? 'none' : `${swap} 160ms`,
          }}
        >
          <Menu
            open={menuOpen}
            onDismiss={() => setMenuOpen(false)}
            align="end"
            items={[
              {
                id: 'rename',
                label: translate('sidebar.chats.menu.rename'),
                onSelect: () => {
                  renameStartedAt.current = Date.now();
                  setDraft(chat.name);
                  setProblem(null);
                  setRenaming(true);
                },
              },
              {
                id: 'delete',
                label: translate('sidebar.chats.menu.delete'),
                destructive: true,
                onSelect: () => void confirmDelete(),
              },
            ]}
          >
            <Button
              icon="Ellipsis"
              rounded
              variant="ghost-neutral"
              aria-label={agentText('more')}
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              onPress={() => setMenuOpen((current) => !current)}
            />
          </Menu>
        </div>
      </div>
    </div>
  );
}
