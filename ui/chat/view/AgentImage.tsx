import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from '../../i18n';
import { Button, Icon, Text, useTheme } from '../../kit';
import { useScreenHost } from '../../settings';
import { imageHost, loadRemoteImage, type LoadedImage } from './remoteImage';

type ImageState =
  | { step: 'asking' }
  | { step: 'loading' }
  | { step: 'shown'; image: LoadedImage }
  | { step: 'failed' };

/**
 * An image of an agent's answer. Nothing is requested until the user asks: the row shows where the
 * image would come from and a button; the image is fetched only then (through the host, shown as
 * a blob: URL). An image that is not an http(s) URL shows its text only, as no request may be made
 * for it; an inline data: image makes no request and is shown as it is.
 */
export function AgentImage({ src, alt }: { src: string | undefined; alt: string }) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  const hostId = useId();
  const { http } = useScreenHost();
  const host = imageHost(src);
  const [state, setState] = useState<ImageState>({ step: 'asking' });
  const request = useRef<AbortController | undefined>(undefined);

  useEffect(() => {
    if (state.step !== 'shown' || !('objectUrl' in state.image)) return;
    const url = state.image.objectUrl;
    return () => URL.revokeObjectURL(url);
  }, [state]);
  useEffect(() => () => request.current?.abort(), []);

  if (src?.startsWith('data:image/')) {
    return <img src={src} alt={alt} style={{ maxWidth: '100%' }} />;
  }
  if (!host || !src) return alt ? <span>{alt}</span> : null;

  if (state.step === 'shown') {
    const url = 'objectUrl' in state.image ? state.image.objectUrl : state.image.directUrl;
    return (
      <img
        src={url}
        alt={alt}
        referrerPolicy="no-referrer"
        style={{ maxWidth: '100%' }}
        onError={() => setState({ step: 'failed' })}
      />
    );
  }

  const show = () => {
    request.current?.abort();
    const controller = new AbortController();
    request.current = controller;
    setState({ step: 'loading' });
    loadRemoteImage(http, src, controller.signal).then(
      (image) => {
        if (controller.signal.aborted) {
          if ('objectUrl' in image) URL.revokeObjectURL(image.objectUrl);
          return;
        }
        setState({ step: 'shown', image });
      },
      (error: unknown) => {
        if (controller.signal.aborted) return;
        console.warn('[ChatView] an image of the answer was not shown:', error);
        setState({ step: 'failed' });
      },
    );
  };

  return (
    <span
      data-agent-image={host}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: 10,
        maxWidth: '100%',
        padding: '8px 12px',
        border: `1px solid ${tokens.separator.vibrant}`,
        borderRadius: 12,
        verticalAlign: 'middle',
      }}
    >
      <Icon name="Image" size={18} color={tokens.labels.secondary} />
      <span style={{ display: 'inline-flex', flexDirection: 'column', minWidth: 0 }}>
        {alt !== '' && (
          <Text textStyle="footnote" lineLimit={1}>
            {alt}
          </Text>
        )}
        <Text id={hostId} textStyle="caption1" color="secondary" lineLimit={1}>
          {state.step === 'failed' ? t('chat.image.failed', { host }) : host}
        </Text>
      </span>
      <Button
        variant="secondary"
        size="s"
        title={state.step === 'failed' ? t('chat.image.retry') : t('chat.image.show')}
        aria-describedby={hostId}
        loading={state.step === 'loading'}
        onPress={show}
      />
    </span>
  );
}
