import { useEffect, useState } from 'react';
import type { MessageAttachment } from '../../conversation/message';
import { Icon, Text, useTheme } from '../../kit';
import { useChatView } from './chatViewContext';

const TILE_PX = 96;

function FileTile({ name }: { name: string }) {
  const { tokens } = useTheme();
  return (
    <span
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 6,
        width: '100%',
        height: '100%',
        padding: 8,
        boxSizing: 'border-box',
        borderRadius: 12,
        background: tokens.fillsOpaque.tertiary,
        color: tokens.labels.primary,
      }}
    >
      <Icon name="Paperclip" size={13} aria-hidden />
      <Text
        textStyle="caption1"
        lineLimit={2}
        style={{ textAlign: 'center', wordBreak: 'break-word' }}
      >
        {name}
      </Text>
    </span>
  );
}

type Preview = { state: 'reading' } | { state: 'ready'; url: string } | { state: 'failed' };

/** An image attachment read into a thumbnail; the object URL is released when the tile goes. */
function ImageTile({ attachment }: { attachment: MessageAttachment }) {
  const { attachments } = useChatView();
  const [preview, setPreview] = useState<Preview>({ state: 'reading' });
  useEffect(() => {
    let alive = true;
    let url = '';
    setPreview({ state: 'reading' });
    attachments.readPreview(attachment.localPath, attachment.name).then(
      (read) => {
        url = read;
        if (!alive) attachments.releasePreview(read);
        else setPreview(read === '' ? { state: 'failed' } : { state: 'ready', url: read });
      },
      () => alive && setPreview({ state: 'failed' }),
    );
    return () => {
      alive = false;
      if (url !== '') attachments.releasePreview(url);
    };
  }, [attachment.localPath, attachment.name, attachments]);
  if (preview.state === 'reading') return null;
  if (preview.state === 'failed') return <FileTile name={attachment.name} />;
  return (
    <img
      src={preview.url}
      alt={attachment.name}
      style={{ width: '100%', height: '100%', objectFit: 'cover', borderRadius: 12 }}
    />
  );
}

/** The files sent with a user message, as tiles that open the file when pressed. */
export function AttachmentTiles({ items }: { items: readonly MessageAttachment[] }) {
  const { attachments } = useChatView();
  return (
    <div
      style={{
        display: 'flex',
        flexWrap: 'wrap',
        justifyContent: 'flex-end',
        gap: 8,
        marginBottom: 8,
      }}
    >
      {items.map((attachment, index) => (
        <button
          key={`${attachment.localPath}-${index}`}
          type="button"
          className="chat-focusable"
          aria-label={attachment.name}
          onClick={() => attachments.open(attachment.localPath)}
          style={{
            width: TILE_PX,
            height: TILE_PX,
            padding: 0,
            border: 'none',
            background: 'none',
            cursor: 'pointer',
          }}
        >
          {attachment.kind === 'image' ? (
            <ImageTile attachment={attachment} />
          ) : (
            <FileTile name={attachment.name} />
          )}
        </button>
      ))}
    </div>
  );
}
