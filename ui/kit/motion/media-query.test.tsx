import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeMedia, type FakeMedia } from '../testing/fake-media';
import { useMediaQuery } from './media-query';

const QUERY = '(prefers-reduced-motion: reduce)';

function Follower({ id }: { id: number }) {
  return <span data-testid={`follower-${id}`}>{String(useMediaQuery(QUERY))}</span>;
}

describe('useMediaQuery', () => {
  let media: FakeMedia | undefined;
  afterEach(() => media?.restore());

  it('should ask the engine once for a page of followers and tell every one of a change', () => {
    media = installFakeMedia({ [QUERY]: false });
    const matchMedia = vi.spyOn(window, 'matchMedia');
    const ids = Array.from({ length: 12 }, (_, id) => id);
    const view = render(
      <>
        {ids.map((id) => (
          <Follower key={id} id={id} />
        ))}
      </>,
    );
    expect(matchMedia).toHaveBeenCalledTimes(1);
    act(() => media!.set(QUERY, true));
    expect(ids.map((id) => screen.getByTestId(`follower-${id}`).textContent)).toEqual(
      ids.map(() => 'true'),
    );
    // A change while nobody follows is read afresh by the next follower.
    view.unmount();
    media.set(QUERY, false);
    render(<Follower id={99} />);
    expect(screen.getByTestId('follower-99').textContent).toBe('false');
    act(() => media!.set(QUERY, true));
    expect(screen.getByTestId('follower-99').textContent).toBe('true');
  });
});
