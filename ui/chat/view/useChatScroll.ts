import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import type { ChatStatus } from './chatViewContext';

/** Within this distance of the end the column follows new messages. */
export const NEAR_END_PX = 96;
const SCROLL_SAMPLE_MS = 80;
const STREAM_SCROLL_GAP_MS = 200;

export interface ChatScrollInput {
  chatId: string | undefined;
  messageCount: number;
  status: ChatStatus;
  /** Off on the agent's home view. */
  enabled: boolean;
}

const running = (status: ChatStatus) => status === 'submitted' || status === 'streaming';

/**
 * Keeps the chat column at its end when that is where the user is: it follows a new chat, new
 * messages and status changes while the user has not scrolled up more than 96 px. Text growing
 * inside the last reply does not move the column by itself, so a reader is never pulled down.
 */
export function useChatScroll(scroller: RefObject<HTMLElement | null>, input: ChatScrollInput) {
  const nearEnd = useRef(true);
  const lastChat = useRef<string | undefined>(undefined);
  const lastScrollAt = useRef(0);

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    let sampled = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const measure = () => {
      sampled = performance.now();
      nearEnd.current =
        element.scrollHeight - (element.scrollTop + element.clientHeight) <= NEAR_END_PX;
    };
    const onScroll = () => {
      const wait = SCROLL_SAMPLE_MS - (performance.now() - sampled);
      if (wait <= 0) measure();
      else if (!timer) {
        timer = setTimeout(() => {
          timer = undefined;
          measure();
        }, wait);
      }
    };
    element.addEventListener('scroll', onScroll, { passive: true });
    return () => {
      element.removeEventListener('scroll', onScroll);
      clearTimeout(timer);
    };
  }, [scroller]);

  const { chatId, messageCount, status, enabled } = input;
  useLayoutEffect(() => {
    if (!enabled) return;
    const element = scroller.current;
    if (!element) return;
    const chatChanged = lastChat.current !== chatId;
    lastChat.current = chatId;
    if (!chatChanged && !nearEnd.current) return;
    const now = performance.now();
    if (!chatChanged && running(status) && now - lastScrollAt.current < STREAM_SCROLL_GAP_MS)
      return;
    lastScrollAt.current = now;
    const smooth = !chatChanged && !running(status);
    const frame = requestAnimationFrame(() => {
      element.scrollTo({ top: element.scrollHeight, behavior: smooth ? 'smooth' : 'auto' });
      nearEnd.current = true;
    });
    return () => cancelAnimationFrame(frame);
  }, [scroller, chatId, messageCount, status, enabled]);
}
