/** The English text table: the same keys as the Russian one, used only when the language is "en". */
import type { TextTable } from '../keys';

export const en: TextTable = {
  developedBy: 'Developed by Miravel',
  login: {
    button: 'Sign in with Miravel ID',
    failures: {
      refused: "Sign-in refused: the sign-in server's answer failed the checks.",
      sessionEnded: 'The session has ended. Please sign in again.',
      stale: 'The sign-in expired or was started in another window. Start it again.',
      unexpected: 'The sign-in server gave an unexpected answer. Try again later.',
      unreachable: 'The sign-in server cannot be reached. Check the connection and try again.',
    },
    description:
      'By continuing to sign in, you confirm your agreement with <termsLink>Terms of Use</termsLink> and <privacyLink>Privacy Policy</privacyLink>.',
    title: 'To continue working, authorize through Miravel ID.',
    waiting: 'Finish signing in in the browser window that opened.',
  },
  labels: {
    cancel: 'Cancel',
    connect: 'Connect',
    delete: 'Delete',
    details: 'Details',
  },
  confirm: {
    deleteAgent: {
      message: 'Agent "{{name}}" and all its chats will be permanently removed.',
      title: 'Delete agent?',
    },
    deleteChat: {
      message: 'Chat "{{name}}" and its history will be permanently removed.',
      title: 'Delete chat?',
    },
    logout: {
      message: "You'll be signed out of Miravel and returned to the login screen.",
      title: 'Log out?',
    },
  },
  sidebar: {
    agents: {
      untitled: 'Untitled agent',
    },
    chats: {
      label: 'Your chats',
      menu: {
        delete: 'Delete',
        rename: 'Rename',
      },
      nameField: 'Chat name',
      untitled: 'Untitled chat',
    },
    errors: {
      deleteAgent: "Couldn't delete the agent: {{reason}}",
      deleteChat: "Couldn't delete the chat: {{reason}}",
      emptyName: "The name can't be empty",
      rename: "Couldn't rename the chat: {{reason}}",
      unknownReason: 'unknown error',
    },
    items: {
      catalog: 'Agents catalog',
      showLess: 'Show less',
      showMore: 'Show more',
    },
    search: {
      placeholder: 'Chat search',
    },
    showLess: 'Hide',
    showMore: 'Show more',
    moreActions: 'More actions',
    toggle: {
      collapse: 'Hide sidebar',
      expand: 'Show sidebar',
    },
  },
  searchChats: {
    empty: 'No chats found',
    loading: 'Loading…',
    sections: {
      today: 'Today',
      unknownDate: 'No date',
      yesterday: 'Yesterday',
    },
  },
  catalog: {
    actions: {
      chat: {
        mac: 'Chat',
      },
      launch: {
        mac: 'Launch',
      },
    },
    error: {
      button: 'Try again',
      description: "We couldn't load the catalog. Please try again.",
      title: 'Something went wrong',
    },
    noData: {
      button: 'Create agent',
      description: 'Create your first agent on the platform',
      title: 'Create your first agent',
    },
    notFound: {
      description: 'No agents match your search. Try changing the query or filters.',
      title: 'Nothing found',
    },
    tabs: {
      catalog: 'Agents catalog',
      user: 'My agents',
    },
    title: 'Agents catalog',
  },
  settings: {
    decoration: {
      auto: 'Automatically',
      boldFont: 'Bold font',
      decorationItems: {
        dark: 'Dark',
        light: 'Light',
      },
      resetButton: 'Reset',
      resetFontSettings: 'Reset font settings',
      textPreview: {
        assistantMessage: 'Everything is clear, we can continue',
        userMessage: 'Looking at how it looks',
      },
      textSize: 'Text size',
      themePreview: {
        first: 'Theme test',
        second: 'Done',
        third: 'Super',
      },
    },
    errors: {
      saveFailed: "Couldn't save the setting. Please try again.",
    },
    integrations: {
      agents: {
        description:
          'Here you can see agents that you have provided access to services.\nOpen the agent to see which integrations are used.',
        title: 'Agents with integrations',
      },
      mcpNoData: {
        description:
          'After connecting integrations, here will appear a list of available services and access',
        title: 'Here will appear integrations of your local agent',
      },
      mcpServers: {
        description:
          'This agent has access to services that you connected when setting it up.\nIt uses these integrations to work with your data and perform tasks.',
        title: 'Integrations of local agent',
      },
      noData: {
        description:
          'After launching local agents, here will appear a list of connected services and access',
        title: 'Here will appear integrations of your local agents',
      },
    },
    items: {
      decoration: 'Decoration',
      integrations: {
        description:
          'Here you can see integrations that you have connected when setting up local agents.\nThese are services to which you have provided access.',
        label: 'Integrations',
      },
      language: 'Interface language',
      logout: 'Logout',
      notifications: 'Notifications',
      reportProblem: 'Report a problem',
      spelling: 'Spelling',
      tactileFeedback: 'Tactile feedback',
    },
    language: {
      en: 'English',
      ru: 'Русский',
    },
    logout: {
      platformSessionOpen:
        "You're signed out of Zentrova, but your Miravel ID session in the browser may still be open: the sign-out page could not be opened. Sign out on the Miravel site if needed.",
    },
    navigation: {
      back: 'Back',
      forward: 'Forward',
    },
    notifications: {
      errorsAndWarnings: 'Errors and warnings',
      newMessage: 'New messages',
      newMessageDescription:
        "A notification when an agent's reply is ready or it asks you something while the Zentrova window is not active",
      system: 'System notifications',
    },
    open: 'Open settings',
    openFor: '{{name}} — open settings',
    title: 'Settings',
  },
  chat: {
    agentLaunching: 'Agent launching',
    agentLoadFailed: "Couldn't load the agent. Check the connection and try again.",
    agentUnavailable: 'Agent unavailable',
    chatsLoadFailed: "Couldn't load the agent's chats. Check the connection and try again.",
    chatsLoading: 'Loading the chats…',
    copied: 'Copied',
    copy: 'Copy',
    empty: {
      greeting: "Hi, I'm {{name}}",
      invite: 'How can I help you today?',
    },
    image: {
      failed: "Couldn't load the image from {{host}}",
      retry: 'Try again',
      show: 'Show image',
    },
    history: {
      loadFailed: "Couldn't load part of the history",
      retry: 'Try again',
    },
    input: {
      attach: 'Attach files',
      placeholder: 'Ask the agent',
      removeAttachment: 'Remove the file {{name}}',
      settings: 'Input settings',
      send: 'Send',
      stop: 'Stop the answer',
      stopRefused: 'The agent did not stop the task: {{reason}}',
    },
    link: {
      cancel: 'Cancel',
      mismatchMessage: 'The link reads “{{shown}}” but leads to {{target}}. Open it?',
      mismatchTitle: 'This link leads somewhere other than its text says',
      open: 'Open',
    },
    listTabs: {
      chats: 'Chats',
      settings: 'Settings',
      tools: 'Tools',
    },
    localNeedSetting: {
      description:
        'To run the agent on your device, connect the necessary integrations and specify the access data. This is necessary for the agent to work correctly and perform tasks. After setting up, you will be able to continue launching.',
      title: 'Configure the agent',
    },
    newChat: 'New chat',
    noChats: {
      description: 'Start a conversation with the agent to see the conversation history',
      title: 'Here will appear chats',
    },
    regenerate: 'Answer again',
    reply: {
      agentSilent: 'The agent is not responding',
      cutShort: 'The reply was cut short',
      failedToShow: 'This reply could not be shown',
    },
    reasoning: {
      thinking: 'Thinking',
      thoughtPast: 'Thought',
      thoughtSeconds: 'Thought for {{seconds}} s',
    },
    regeneration: {
      nextVersion: 'Next version',
      previousVersion: 'Previous version',
      versionLabel: '{{current}} of {{total}}',
    },
    settings: {
      answerLogic: {
        description:
          'Displays the process of forming the answer. During generation, it expands automatically, then collapses.',
        title: 'Answer logic',
      },
      toolCalling: {
        description:
          'Displays the tools used by the agent when executing the request. Details are available in the expandable block.',
        title: 'Tool calls',
      },
    },
    waiting: {
      answerPlaceholder: 'Answer the agent’s question',
      answerLabel: 'Answer to the agent’s question: {{question}}',
      choose: 'Choose…',
      errors: {
        notInteger: 'Enter a whole number',
        notNumber: 'Enter a number',
        notOption: 'Choose one of the options',
        required: 'Fill in this field',
        tooLarge: 'At most {{limit}}',
        tooLong: 'At most {{limit}} characters',
        tooShort: 'At least {{limit}} characters',
        tooSmall: 'At least {{limit}}',
      },
      errorsSummary: 'Check the fields of the form',
      form: 'Answer form',
      formUnreadable: 'The form of this question could not be shown. Answer in the input field.',
      no: 'No',
      question: 'The agent asks',
      refused: 'The agent refused the task',
      requiredMark: 'required field',
      send: 'Send the answer',
      signIn: {
        confirmed: 'Waiting for the agent to continue…',
        decline: 'Decline',
        declineReason: 'The user declined the sign-in',
        declined: 'Sign-in declined, the task was cancelled',
        done: 'Done',
        open: 'Open in the browser',
        openFailed: 'The link could not be opened: {{reason}}',
        title: 'The agent needs you to sign in',
      },
      yes: 'Yes',
    },
  },
  routeError: {
    description: 'The rest of the app still works. Try opening the screen again.',
    retry: 'Try again',
    title: 'This screen could not be shown',
  },
  modals: {
    deleteChat: {
      cancel: 'Cancel',
      delete: 'Delete',
      description: 'This action cannot be undone. All messages will be deleted forever.',
      title: 'Delete chat?',
    },
  },
  tool: {
    status: {
      completed: 'Completed',
      error: 'Error',
      running: 'Running',
    },
  },
  launchAlert: {
    buttons: {
      cancel: 'Cancel',
      cloud: 'Cloud',
      local: 'Local',
    },
    description:
      'Select where to launch the agent. Cloud mode does not use your device resources. Local — works on the device and requires installation.',
    title: 'Select launch method',
  },
  agentCreationModal: {
    cancel: 'Cancel',
    environments: 'Environments',
    fields: {
      required: 'Required',
      secret: 'Secret key',
    },
    noMcpServers: {
      description: 'MCP servers are configured for you. You can skip this step.',
    },
    submit: 'Connect',
  },
  mcpDetailsModal: {
    cancel: 'Cancel',
    noEnvs: {
      description: 'No variables in MCP server',
    },
    submit: 'Ok',
  },
  validations: {
    environment: {
      invalid: 'Invalid format',
      requiredIfKey: 'This field is required',
      uniqueness: 'Variable with this name already exists',
    },
    noLessThatsymbols: 'At least {{value}} characters',
    required: 'Required field',
  },
  statuses: {
    mcpServer: {
      MCP_SERVER_STATUS_AVAILABLE: 'Available',
      MCP_SERVER_STATUS_COOLED: 'Cooled',
      MCP_SERVER_STATUS_DELETED: 'Deleted',
      MCP_SERVER_STATUS_FAILED: 'Failed',
      MCP_SERVER_STATUS_IMAGE_UNAVAILABLE: 'Image unavailable',
      MCP_SERVER_STATUS_ON_CREATION: 'Creating',
      MCP_SERVER_STATUS_ON_DELETION: 'Deleting',
      MCP_SERVER_STATUS_ON_LAUNCHING: 'Launching',
      MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION: 'Waiting for resource allocation',
      MCP_SERVER_STATUS_ON_RESUMING: 'Resuming',
      MCP_SERVER_STATUS_ON_SUSPENDING: 'Suspending',
      MCP_SERVER_STATUS_ON_UPDATING: 'Updating',
      MCP_SERVER_STATUS_RUNNING: 'Running',
      MCP_SERVER_STATUS_SUSPENDED: 'Suspended',
      MCP_SERVER_STATUS_UNKNOWN: 'Unknown',
      MCP_SERVER_STATUS_WAITING_FOR_SCRAPPING: 'Waiting for resources',
    },
  },
};
