/**
 * Where a session's message anchor keeps its task id: the spellings platforms use at the top of
 * the anchor, and inside a nested `task` object. Both the session records and the chat's history
 * read anchors by these lists.
 */
export const TASK_ID_KEYS = [
  'taskId',
  'task_id',
  'taskID',
  'a2aTaskId',
  'a2a_task_id',
  'messageTaskId',
  'message_task_id',
] as const;

export const NESTED_TASK_ID_KEYS = ['id', 'taskId', 'task_id'] as const;
