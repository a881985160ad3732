/**
 * The chat route's screen, loaded as its own chunk when a chat opens: it builds the chat services
 * from the app services once per page and hands them to the chat route.
 */
import { useState } from 'react';
import { ChatPanelServicesContext } from '../../../chat/panel/chatPanelServices';
import { ChatRoute } from '../../../chat/route/ChatRoute';
import { ChatScreenContext } from '../../../chat/route/chatScreenContext';
import { AgentListTab } from './AgentListTab';
import type { AppServices } from '../../root/app-services';
import { useAppServices } from '../../root/AppServicesProvider';
import { createChatServices, type ChatServices } from '../../root/chat-services';
import { useSidebarLayout } from '../../sidebar/SidebarLayout';

const built = new WeakMap<AppServices, ChatServices>();

/** One set of chat services per app services graph, so the session table outlives the screen. */
function chatServicesOf(services: AppServices): ChatServices {
  let chat = built.get(services);
  if (!chat) {
    chat = createChatServices(services);
    built.set(services, chat);
  }
  return chat;
}

export function ChatScreen() {
  const services = useAppServices();
  const { sidebarExpanded, toggleSidebar } = useSidebarLayout();
  const [chat] = useState(() => chatServicesOf(services));
  const [screen] = useState(() => ({
    ...chat.screen,
    renderListTab: (tab: 'chats' | 'tools', agent: Parameters<typeof AgentListTab>[0]['agent']) => (
      <AgentListTab tab={tab} agent={agent} />
    ),
  }));
  return (
    <ChatScreenContext.Provider value={screen}>
      <ChatPanelServicesContext.Provider value={chat.panel}>
        <ChatRoute onExpandSidebar={sidebarExpanded ? undefined : toggleSidebar} />
      </ChatPanelServicesContext.Provider>
    </ChatScreenContext.Provider>
  );
}
