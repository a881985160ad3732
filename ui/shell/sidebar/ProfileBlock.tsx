/**
 * The signed-in user: avatar and name, pressed to open the settings. A shimmering bar stands in
 * while the session loads; a picture that fails to load gives way to the "User" icon.
 */
import { useState } from 'react';
import { useAuthSession } from '../../auth';
import { translate } from '../../i18n';
import {
  Avatar,
  Icon,
  Skeleton,
  Text,
  cssTransition,
  useLoadedImage,
  useReducedMotion,
  useTheme,
  type AvatarSize,
} from '../../kit';

export interface ProfileBlockProps {
  id: string;
  avatarSize: AvatarSize;
  selected: boolean;
  onPress?: () => void;
  /** The background while selected; the secondary opaque fill when not given. */
  fill?: string;
}

const field = (profile: Record<string, unknown> | null, key: string): string => {
  const value = profile?.[key];
  return typeof value === 'string' ? value.trim() : '';
};

/** "given family", or the e-mail when both names are empty, or nothing. */
export function profileDisplayName(profile: Record<string, unknown> | null): string {
  const name = [field(profile, 'given_name'), field(profile, 'family_name')]
    .filter((part) => part !== '')
    .join(' ');
  return name !== '' ? name : field(profile, 'email');
}

export function ProfileBlock({ id, avatarSize, selected, onPress, fill }: ProfileBlockProps) {
  const { tokens } = useTheme();
  const reduced = useReducedMotion();
  const session = useAuthSession();
  const [pictureFailed, setPictureFailed] = useState(false);
  const profile = session.data?.profile ?? null;
  // Through the app's image loader: inside the host the page loads no picture from elsewhere.
  const picture = useLoadedImage(field(profile, 'picture') || undefined);

  if (session.isPending) {
    return <Skeleton data-testid="profile-loading" height={46} radius={12} />;
  }
  const showPicture = picture.src !== undefined && !picture.failed && !pictureFailed;
  const name = profileDisplayName(profile);
  return (
    <div
      role="button"
      tabIndex={0}
      data-testid="profile-block"
      data-id={id}
      // The name a screen reader reads starts with the words on screen, so a user who speaks
      // them to a voice control is understood.
      aria-label={
        name === '' ? translate('settings.open') : translate('settings.openFor', { name })
      }
      aria-current={selected || undefined}
      onClick={onPress}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onPress?.();
        }
      }}
      className="shell-focus-ring"
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 6,
        padding: 8,
        borderRadius: 12,
        cursor: 'pointer',
        background: selected ? (fill ?? tokens.fillsOpaque.secondary) : 'transparent',
        transition: cssTransition(reduced, ['background-color'], 250),
      }}
    >
      <Avatar size={avatarSize}>
        {showPicture ? (
          <img
            src={picture.src}
            // The name stands beside the picture: read once, so the picture is decorative.
            alt=""
            width={32}
            height={32}
            onError={() => setPictureFailed(true)}
            style={{ width: 32, height: 32, objectFit: 'cover', display: 'block' }}
          />
        ) : (
          <Icon name="User" size={20} />
        )}
      </Avatar>
      <Text textStyle="subheadline" lineLimit={1}>
        {name}
      </Text>
    </div>
  );
}
