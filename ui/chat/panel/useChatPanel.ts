import { useEffect, useState, useSyncExternalStore } from 'react';
import type { ChatKey } from '../chatKey';
import { DEFAULT_CHAT_SETTINGS } from '../chatRecord';
import {
  createChatPanelModel,
  panelChatId,
  type ChatPanelInputs,
  type ChatPanelModel,
  type ChatPanelState,
} from './chatPanelModel';
import { useChatPanelServices } from './chatPanelServices';

export interface ChatPanelOptions extends Omit<ChatPanelInputs, 'tactileFeedback'> {
  /** The panel's identity: the chat, or an agent's new chat. */
  chatKey: ChatKey;
}

export interface ChatPanel {
  model: ChatPanelModel;
  state: ChatPanelState;
  /** The inputs of this drawing. */
  inputs: ChatPanelInputs;
  /** The "spellCheck" setting, for the input field. */
  spellCheck: boolean;
}

/**
 * The chat panel's model in React: one model per panel (the panel is keyed by its chat), fed the
 * route's latest inputs on every drawing, drawn again on every change of its state; its reactions
 * run when what they depend on changes.
 */
export function useChatPanel(options: ChatPanelOptions): ChatPanel {
  const services = useChatPanelServices();
  const { tactileFeedback, spellCheck } = services.useInputSettings();
  const inputs: ChatPanelInputs = {
    chat: options.chat,
    agent: options.agent,
    pendingOutbound: options.pendingOutbound,
    onPendingOutboundConsumed: options.onPendingOutboundConsumed,
    onSendWithoutChat: options.onSendWithoutChat,
    onChatMessagesSynced: options.onChatMessagesSynced,
    onResumeA2aTaskConsumed: options.onResumeA2aTaskConsumed,
    persistChatToDesktop: options.persistChatToDesktop,
    syncZentrovaSession: options.syncZentrovaSession,
    tactileFeedback,
  };
  const [model] = useState(() =>
    createChatPanelModel({ chatKey: options.chatKey, services, inputs }),
  );
  model.setInputs(inputs);
  const state = useSyncExternalStore(model.subscribe, model.getState);

  const chatId = panelChatId(inputs);
  const { chat, pendingOutbound, onPendingOutboundConsumed, onResumeA2aTaskConsumed } = options;
  const settingsKey = JSON.stringify(chat?.chatSettings ?? DEFAULT_CHAT_SETTINGS);
  useEffect(() => model.takeChatSettings(), [model, chatId, settingsKey]);
  useEffect(() => model.open(), [model]);
  useEffect(
    () => model.sendPendingOutbound(),
    [model, chatId, state.status, pendingOutbound, onPendingOutboundConsumed],
  );
  const resumeTaskId = chat?.resumeA2aTaskId;
  useEffect(
    () => model.resumeTask(),
    [model, chatId, resumeTaskId, state.status, onResumeA2aTaskConsumed],
  );
  const recordMessages = chat?.messages;
  useEffect(() => model.adoptRecordMessages(), [model, chatId, recordMessages]);

  return { model, state, inputs, spellCheck };
}
