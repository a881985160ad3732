/**
 * The Russian text table: the language the interface shows. Keys are dotted paths through the
 * groups ("settings.items.logout"). Texts may hold "{{name}}" placeholders, "\n" line breaks and,
 * in "login.description", the link tags <termsLink>…</termsLink> and <privacyLink>…</privacyLink>.
 * The English table must have exactly the same keys; its type enforces it.
 */
export const ru = {
  developedBy: 'Developed by Miravel',
  login: {
    button: 'Вход по Miravel ID',
    failures: {
      refused: 'Вход отклонён: ответ сервера входа не прошёл проверку.',
      sessionEnded: 'Сеанс завершён. Войдите снова.',
      stale: 'Вход устарел или был начат в другом окне. Начните вход заново.',
      unexpected: 'Сервер входа ответил неожиданно. Попробуйте позже.',
      unreachable: 'Сервер входа недоступен. Проверьте подключение и попробуйте снова.',
    },
    description:
      'Продолжая вход, вы подтверждаете согласие с <termsLink>Условиями использования</termsLink> и <privacyLink>Политикой конфиденциальности</privacyLink>.',
    title: 'Для продолжения работы, авторизуйтесь через Miravel ID.',
    waiting: 'Завершите вход в открывшемся окне браузера.',
  },
  labels: {
    cancel: 'Отмена',
    connect: 'Подключить',
    delete: 'Удалить',
    details: 'Подробнее',
  },
  confirm: {
    deleteAgent: {
      message: 'Агент «{{name}}» и все связанные чаты будут удалены.',
      title: 'Удалить агента?',
    },
    deleteChat: {
      message: 'Чат «{{name}}» и его история будут удалены.',
      title: 'Удалить чат?',
    },
    logout: {
      message: 'Вы выйдете из Miravel и вернётесь на экран входа.',
      title: 'Выйти из аккаунта?',
    },
  },
  sidebar: {
    agents: {
      untitled: 'Агент без названия',
    },
    chats: {
      label: 'Ваши чаты',
      menu: {
        delete: 'Удалить',
        rename: 'Переименовать',
      },
      nameField: 'Название чата',
      untitled: 'Чат без названия',
    },
    errors: {
      deleteAgent: 'Не удалось удалить агента: {{reason}}',
      deleteChat: 'Не удалось удалить чат: {{reason}}',
      emptyName: 'Название не может быть пустым',
      rename: 'Не удалось переименовать чат: {{reason}}',
      unknownReason: 'неизвестная ошибка',
    },
    items: {
      catalog: 'Каталог агентов',
      showLess: 'Показать меньше',
      showMore: 'Показать больше',
    },
    search: {
      placeholder: 'Поиск по чатам',
    },
    showLess: 'Скрыть',
    showMore: 'Показать больше',
    moreActions: 'Другие действия',
    toggle: {
      collapse: 'Скрыть боковую панель',
      expand: 'Показать боковую панель',
    },
  },
  searchChats: {
    empty: 'Чаты не найдены',
    loading: 'Загрузка…',
    sections: {
      today: 'Сегодня',
      unknownDate: 'Без даты',
      yesterday: 'Вчера',
    },
  },
  catalog: {
    actions: {
      chat: {
        mac: 'В чат',
      },
      launch: {
        mac: 'Запустить',
      },
    },
    error: {
      button: 'Повторить',
      description: 'Не удалось загрузить каталог. Попробуйте ещё раз.',
      title: 'Что-то пошло не так',
    },
    noData: {
      button: 'Создать агента',
      description: 'Создайте своего первого агента на платформе',
      title: 'Создайте первого агента',
    },
    notFound: {
      description: 'Нет агентов по вашему запросу. Попробуйте изменить запрос или фильтры.',
      title: 'Ничего не найдено',
    },
    tabs: {
      catalog: 'Витрина агентов',
      user: 'Мои агенты',
    },
    title: 'Каталог агентов',
  },
  settings: {
    decoration: {
      auto: 'Автоматически',
      boldFont: 'Жирный шрифт',
      decorationItems: {
        dark: 'Тёмный',
        light: 'Светлый',
      },
      resetButton: 'Сбросить',
      resetFontSettings: 'Сброс текстовых настроек',
      textPreview: {
        assistantMessage: 'Видно все четко, можно продолжать',
        userMessage: 'Смотрим, как это выглядит',
      },
      textSize: 'Размер текста',
      themePreview: {
        first: 'Тест темы',
        second: 'Готово',
        third: 'Супер',
      },
    },
    errors: {
      saveFailed: 'Не удалось сохранить настройку. Попробуйте ещё раз.',
    },
    integrations: {
      agents: {
        description:
          'Здесь отображаются локальные агенты, которым вы предоставили доступ к сервисам.\nОткройте агента, чтобы посмотреть, какие интеграции используются.',
        title: 'Агенты с интеграциями',
      },
      mcpNoData: {
        description:
          'После подключения интеграций здесь появится список доступных сервисов и доступов',
        title: 'Здесь появятся интеграции вашего локального агента',
      },
      mcpServers: {
        description:
          'Этот агент имеет доступ к сервисам, которые вы подключили при его настройке.\nОн использует эти интеграции для работы с вашими данными и выполнения задач.',
        title: 'Интеграции локального агента',
      },
      noData: {
        description:
          'После запуска локальных агентов здесь появится список подключенных сервисов и доступов',
        title: 'Здесь появятся интеграции ваших локальных агентов',
      },
    },
    items: {
      decoration: 'Оформление',
      integrations: {
        description:
          'Здесь отображаются интеграции, подключенные при настройке локальных агентов.\nЭто сервисы, к которым вы предоставили доступ.',
        label: 'Интеграции',
      },
      language: 'Язык интерфейса',
      logout: 'Выйти',
      notifications: 'Уведомления',
      reportProblem: 'Сообщить о проблеме',
      spelling: 'Исправлять орфографию',
      tactileFeedback: 'Тактильный отклик',
    },
    language: {
      en: 'English',
      ru: 'Русский',
    },
    logout: {
      platformSessionOpen:
        'Вы вышли из Zentrova, но сеанс Miravel ID в браузере может остаться открытым: страницу выхода открыть не удалось. Если нужно, выйдите на сайте Miravel.',
    },
    navigation: {
      back: 'Назад',
      forward: 'Вперёд',
    },
    notifications: {
      errorsAndWarnings: 'Ошибки и предупреждения',
      newMessage: 'Новые сообщения',
      newMessageDescription:
        'Уведомление о готовом ответе агента или его вопросе, пока окно Zentrova не активно',
      system: 'Системные оповещения',
    },
    open: 'Открыть настройки',
    openFor: '{{name}} — открыть настройки',
    title: 'Настройки',
  },
  chat: {
    agentLaunching: 'Агент запускается',
    agentLoadFailed: 'Не удалось загрузить агента. Проверьте подключение и попробуйте ещё раз.',
    agentUnavailable: 'Агент недоступен',
    chatsLoadFailed:
      'Не удалось загрузить чаты агента. Проверьте подключение и попробуйте ещё раз.',
    chatsLoading: 'Загрузка чатов…',
    copied: 'Скопировано',
    copy: 'Копировать',
    empty: {
      greeting: 'Здравствуйте, я {{name}}',
      invite: 'Чем могу помочь?',
    },
    image: {
      failed: 'Не удалось загрузить изображение с {{host}}',
      retry: 'Повторить',
      show: 'Показать изображение',
    },
    history: {
      loadFailed: 'Не удалось загрузить часть истории',
      retry: 'Повторить',
    },
    input: {
      attach: 'Прикрепить файлы',
      placeholder: 'Спросите агента',
      removeAttachment: 'Убрать файл {{name}}',
      settings: 'Настройки ввода',
      send: 'Отправить',
      stop: 'Остановить ответ',
      stopRefused: 'Агент не остановил задачу: {{reason}}',
    },
    link: {
      cancel: 'Отмена',
      mismatchMessage: 'Текст ссылки — «{{shown}}», но она ведёт на {{target}}. Открыть её?',
      mismatchTitle: 'Ссылка ведёт не туда, куда указывает её текст',
      open: 'Открыть',
    },
    listTabs: {
      chats: 'Чаты',
      settings: 'Настройка',
      tools: 'Инструменты',
    },
    localNeedSetting: {
      description:
        'Чтобы запустить агент на вашем устройстве, подключите необходимые интеграции и укажите данные для доступа. Это нужно для корректной работы агента и выполнения задач. После настройки вы сможете продолжить запуск.',
      title: 'Настройте агент',
    },
    newChat: 'Новый чат',
    noChats: {
      description: 'Начните диалог с агентом, чтобы увидеть историю общения',
      title: 'Здесь появятся чаты',
    },
    regenerate: 'Ответить заново',
    reply: {
      agentSilent: 'Агент не отвечает',
      cutShort: 'Ответ обрезан',
      failedToShow: 'Не удалось показать этот ответ',
    },
    reasoning: {
      thinking: 'Думаю',
      thoughtPast: 'Думал',
      thoughtSeconds: 'Думал {{seconds}} сек.',
    },
    regeneration: {
      nextVersion: 'Следующая версия',
      previousVersion: 'Предыдущая версия',
      versionLabel: '{{current}} из {{total}}',
    },
    settings: {
      answerLogic: {
        description:
          'Отображает процесс формирования ответа. Во время генерации раскрывается автоматически, затем сворачивается.',
        title: 'Логика ответа',
      },
      toolCalling: {
        description:
          'Отображает инструменты, которые агент использует при выполнении запроса. Детали доступны в раскрывающемся блоке.',
        title: 'Вызовы инструментов',
      },
    },
    waiting: {
      answerPlaceholder: 'Ответ на вопрос агента',
      answerLabel: 'Ответ на вопрос агента: {{question}}',
      choose: 'Выберите…',
      errors: {
        notInteger: 'Введите целое число',
        notNumber: 'Введите число',
        notOption: 'Выберите один из вариантов',
        required: 'Заполните это поле',
        tooLarge: 'Не больше {{limit}}',
        tooLong: 'Не длиннее {{limit}} символов',
        tooShort: 'Не короче {{limit}} символов',
        tooSmall: 'Не меньше {{limit}}',
      },
      errorsSummary: 'Проверьте поля формы',
      form: 'Форма ответа',
      formUnreadable: 'Форму этого вопроса показать не получилось. Ответьте текстом в поле ввода.',
      no: 'Нет',
      question: 'Вопрос агента',
      refused: 'Агент отказался выполнять задачу',
      requiredMark: 'обязательное поле',
      send: 'Отправить ответ',
      signIn: {
        confirmed: 'Ждём, когда агент продолжит…',
        decline: 'Отклонить',
        declineReason: 'Пользователь отклонил вход',
        declined: 'Вход отклонён, задача отменена',
        done: 'Готово',
        open: 'Открыть в браузере',
        openFailed: 'Не удалось открыть ссылку: {{reason}}',
        title: 'Агенту нужен вход',
      },
      yes: 'Да',
    },
  },
  routeError: {
    description: 'Остальная часть приложения работает. Попробуйте открыть экран ещё раз.',
    retry: 'Повторить',
    title: 'Не удалось показать этот экран',
  },
  modals: {
    deleteChat: {
      cancel: 'Отмена',
      delete: 'Удалить',
      description: 'Это действие нельзя отменить. Все сообщения будут удалены навсегда.',
      title: 'Удалить чат?',
    },
  },
  tool: {
    status: {
      completed: 'Завершено',
      error: 'Ошибка',
      running: 'Выполняется',
    },
  },
  launchAlert: {
    buttons: {
      cancel: 'Отмена',
      cloud: 'Облачный',
      local: 'Локальный',
    },
    description:
      'Выберите, где запустить агент. Облачный режим не использует ресурсы вашего устройства. Локальный — работает на устройстве и требует установки.',
    title: 'Выберите способ запуска',
  },
  agentCreationModal: {
    cancel: 'Отмена',
    environments: 'Переменные окружения',
    fields: {
      required: 'Обязательно',
      secret: 'Секретный ключ',
    },
    noMcpServers: {
      description: 'MCP серверы настроены за вас. Можете пропустить этот шаг.',
    },
    submit: 'Подключить',
  },
  mcpDetailsModal: {
    cancel: 'Отмена',
    noEnvs: {
      description: 'Нет переменных в MCP сервере',
    },
    submit: 'Ок',
  },
  validations: {
    environment: {
      invalid:
        'Имя переменной может содержать латинские буквы, цифры и нижнее подчеркивание. Начинаться должно с буквы или нижнего подчеркивания. Длина не больше 253 символов.',
      requiredIfKey: 'Обязательное поле при выборе ключа',
      uniqueness: 'Ключ должен быть уникальным',
    },
    noLessThatsymbols: 'Не менее {{value}} символов',
    required: 'Обязательное поле',
  },
  statuses: {
    mcpServer: {
      MCP_SERVER_STATUS_AVAILABLE: 'Подключен',
      MCP_SERVER_STATUS_COOLED: 'Подключен',
      MCP_SERVER_STATUS_DELETED: 'Удален',
      MCP_SERVER_STATUS_FAILED: 'Ошибка',
      MCP_SERVER_STATUS_IMAGE_UNAVAILABLE: 'Образ недоступен',
      MCP_SERVER_STATUS_ON_CREATION: 'Создается',
      MCP_SERVER_STATUS_ON_DELETION: 'Удаляется',
      MCP_SERVER_STATUS_ON_LAUNCHING: 'Запускается',
      MCP_SERVER_STATUS_ON_RESOURCE_ALLOCATION: 'Ожидание выделения ресурсов',
      MCP_SERVER_STATUS_ON_RESUMING: 'Возобновляется',
      MCP_SERVER_STATUS_ON_SUSPENDING: 'Останавливается',
      MCP_SERVER_STATUS_ON_UPDATING: 'Обновляется',
      MCP_SERVER_STATUS_RUNNING: 'Подключен',
      MCP_SERVER_STATUS_SUSPENDED: 'Остановлен',
      MCP_SERVER_STATUS_UNKNOWN: 'Неизвестно',
      MCP_SERVER_STATUS_WAITING_FOR_SCRAPPING: 'Ожидание ресурсов',
    },
  },
} as const;
