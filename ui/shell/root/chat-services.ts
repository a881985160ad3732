/**
 * The chat screens' part of the composition root: the conversation engine built from the app
 * services, adapted to what the chat panel and the chat route ask for. Imported only by the lazily
 * loaded chat screen, so the A2A client, markdown and highlighting stay out of the start-up code.
 */
import {
  createChatDraftStore,
  createChatSettingsStore,
  createListRefresher,
  createSessionChatSource,
  DEFAULT_WORKSPACE_CONFIG,
  type AgentChatWorkspace,
} from '../../chat';
import { chatKeyText } from '../../chat/chatKey';
import type {
  ChatPanelServices,
  OpenSessionOptions,
  PanelChatSession,
} from '../../chat/panel/chatPanelServices';
import type { ChatScreenDeps } from '../../chat/route/chatScreenContext';
import { noAttachmentAccess } from '../../chat/view/chatViewContext';
import { agentImageUrl } from '../../catalog';
import { BUILD_PROFILE } from '../../config/profile';
import {
  ChatSessionCache,
  createConversationEngine,
  type ConversationEngine,
} from '../../conversation';
import { fetchProjectId, QueryKey, queryKeys, useAgent, useSessions } from '../../platform/queries';
import { hapticPulse, notifyChatActivity, useAppSettings } from '../../settings';
import type { AppServices } from './app-services';

export interface ChatServices {
  engine: ConversationEngine;
  panel: ChatPanelServices;
  screen: ChatScreenDeps;
}

function buildEngine(services: AppServices): ConversationEngine {
  const page =
    typeof window === 'undefined'
      ? undefined
      : {
          origin: window.location.origin,
          hostname: window.location.hostname,
          protocol: window.location.protocol,
        };
  const { host } = services;
  return createConversationEngine({
    getAccessToken: services.auth.getBearerToken,
    fetchImpl: services.agentFetch,
    attachmentHost: services.inDesktopHost
      ? {
          pickFiles: () => host.dialog.openFiles(),
          readFileBase64Parts: (path, take) => host.files.readBase64Parts(path, take),
          openPath: (path) => host.opener.openPath(path),
        }
      : undefined,
    consoleBaseUrl: BUILD_PROFILE.consoleBaseUrl,
    platformDomain: BUILD_PROFILE.platformDomain,
    page,
    userAgent: typeof navigator === 'undefined' ? undefined : navigator.userAgent,
  });
}

export function createChatServices(services: AppServices): ChatServices {
  const engine = buildEngine(services);
  const { platform, queryClient } = services;
  const getProjectId = () => fetchProjectId(queryClient, platform);
  const refreshSessionLists = (agentId: string) => {
    void queryClient.invalidateQueries({ queryKey: queryKeys.sessions(agentId) });
    void queryClient.invalidateQueries({ queryKey: queryKeys.desktopChats(agentId) });
    void queryClient.invalidateQueries({ queryKey: [QueryKey.allLocalChats] });
  };
  const refresher = createListRefresher(refreshSessionLists);
  const sessionSource = createSessionChatSource({
    getProjectId,
    getSession: (projectId, id) => platform.getSession(projectId, id),
    createSession: (projectId, body) => platform.createSession(projectId, body),
  });
  const workspace: AgentChatWorkspace = {
    dataSource: {
      useAgentQuery: (agentId) => useAgent(agentId),
      useChatsQuery: (agentId) => useSessions(agentId),
      ...sessionSource,
      getAccessToken: services.auth.getBearerToken,
    },
    config: DEFAULT_WORKSPACE_CONFIG,
  };
  const attachments = engine.attachments;

  // One chat session per chat key for the life of the page; the session reports to the panel that
  // opened it last. Drafts have no key of their own yet and are never kept.
  type Entry = { session: PanelChatSession; options: OpenSessionOptions };
  const sessions = new ChatSessionCache<Entry>((entry) => entry.session);

  const panel: ChatPanelServices = {
    openSession(options) {
      const key = options.chatKey;
      const chatId = key.kind === 'chat' ? key.chatId : undefined;
      const known = chatId === undefined ? undefined : sessions.take(chatId);
      if (known) {
        known.options = options;
        return known.session;
      }
      const entry = { options } as Entry;
      const transport = engine.createTransport({
        publicUrl: options.publicUrl,
        initialA2aContextId: chatId,
        onA2aTaskIdDiscovered: (_chatId, taskId) => entry.options.onTaskId(taskId),
        getResumeA2aTaskId: () => entry.options.getResumeTaskId(),
      });
      entry.session = engine.createChatSession({
        id: chatKeyText(key),
        messages: options.messages,
        transport,
        onFinish: ({ messages, isAbort, isError }) =>
          entry.options.onFinish({ messages, isAbort, isError }),
        onError: (error) => entry.options.onError(error),
      });
      if (chatId !== undefined) sessions.put(chatId, entry);
      return entry.session;
    },
    cancelTask: (publicUrl, taskId, reason) => engine.cancelTask(publicUrl, taskId, reason),
    localChats: services.chatStore,
    drafts: createChatDraftStore(services.chatStoreBacking),
    chatSettings: createChatSettingsStore(services.chatStoreBacking),
    reporter: {
      getProjectId,
      addSessionTask: (projectId, sessionId, taskId) =>
        platform.addSessionTask(projectId, sessionId, taskId),
      regenerateSessionTask: (projectId, sessionId, taskId) =>
        platform.regenerateSessionTask(projectId, sessionId, taskId),
    },
    scheduleListRefresh: (agentId) => refresher.schedule(agentId),
    pickAttachments: async () => (attachments ? attachments.pickAttachments() : []),
    releasePreview: (url) => attachments?.releasePreviewUrl(url),
    toInputAttachments: (list) => (attachments ? attachments.toInputAttachments(list) : []),
    attachmentAccess: attachments
      ? {
          readPreview: attachments.readLocalFileAsObjectUrl,
          releasePreview: attachments.releasePreviewUrl,
          open: (path) => void attachments.openLocalFile(path),
        }
      : noAttachmentAccess,
    useInputSettings: () => {
      const { tactileFeedback, spellCheck } = useAppSettings();
      return { tactileFeedback, spellCheck };
    },
    // The panel asks only while the tactile switch is on (`useInputSettings`).
    hapticFeedback: () => hapticPulse(services.host.app, true),
    agentImageUrl,
    notifyActivity: (activity) =>
      notifyChatActivity(activity, {
        storage: services.settingsStorage,
        notifications: services.host.notifications,
      }),
  };

  return {
    engine,
    panel,
    screen: {
      workspace,
      fetchTask: (publicUrl, taskId) => engine.fetchTask(publicUrl, taskId),
      refreshSessionLists,
    },
  };
}
