import { AgentAvatar, type AgentAvatarProps } from '../../kit';
import { agentImageUrl } from '../category/category-art';

export interface CategoryAvatarProps extends Omit<AgentAvatarProps, 'imageUrl'> {
  /** The agent's name: it chooses the category art when there is no own image. */
  name?: string;
  /** The agent's own image (a catalog logo), shown instead of the art. */
  ownImageUrl?: string;
}

/**
 * An agent's avatar: its own image, or the art of the category its name belongs to; the art also
 * stands in for an own image that cannot be loaded.
 */
export function CategoryAvatar({ name, ownImageUrl, ...props }: CategoryAvatarProps) {
  return (
    <AgentAvatar
      imageUrl={agentImageUrl(name, ownImageUrl)}
      fallbackImageUrl={agentImageUrl(name)}
      {...props}
    />
  );
}
