/**
 * The identity provider's pages: plain HTML forms in Russian that a person can use in a browser and
 * a script can submit (field names `login` and `password`; the logout form is the provider's own).
 */

export function escapeHtml(text: string): string {
  return text
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;')
    .replaceAll("'", '&#39;');
}

const STYLE = `
  body { font-family: system-ui, sans-serif; background: #f4f5f7; margin: 0; }
  main { max-width: 360px; margin: 10vh auto; background: #fff; border-radius: 16px; padding: 32px;
         box-shadow: 0 2px 12px rgba(0,0,0,.08); }
  h1 { font-size: 22px; margin: 0 0 8px; }
  p { color: #555; }
  label { display: block; margin: 16px 0 4px; font-size: 14px; }
  input { width: 100%; box-sizing: border-box; padding: 10px 12px; font-size: 15px;
          border: 1px solid #ccd; border-radius: 8px; }
  button { margin-top: 24px; width: 100%; padding: 12px; font-size: 15px; border: 0;
           border-radius: 8px; background: #3b5bfd; color: #fff; cursor: pointer; }
  button.secondary { background: #e8eaf0; color: #222; margin-top: 8px; }
  .error { color: #c62828; margin-top: 12px; }`;

function page(title: string, body: string): string {
  return `<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>${STYLE}</style>
</head>
<body><main>${body}</main></body>
</html>`;
}

export interface LoginPageOptions {
  action: string;
  login?: string;
  error?: string;
}

export function loginPage({ action, login = '', error }: LoginPageOptions): string {
  return page(
    'Вход в Miravel ID',
    `<h1>Вход в Miravel ID</h1>
<p>Войдите, чтобы продолжить работу в Zentrova.</p>
<form id="login-form" method="post" action="${escapeHtml(action)}">
  <label for="login">Электронная почта</label>
  <input id="login" name="login" type="email" autocomplete="username" required value="${escapeHtml(login)}">
  <label for="password">Пароль</label>
  <input id="password" name="password" type="password" autocomplete="current-password" required>
  ${error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : ''}
  <button type="submit">Войти</button>
</form>`,
  );
}

/** `form` is the provider's hidden confirmation form (`op.logoutForm`, with its xsrf field). */
export function logoutPage(form: string): string {
  return page(
    'Выход из Miravel ID',
    `<h1>Выйти из Miravel ID?</h1>
<p>Вы выйдете из учётной записи на этом устройстве.</p>
${form}
<button autofocus type="submit" form="op.logoutForm" value="yes" name="logout">Выйти</button>
<button class="secondary" type="submit" form="op.logoutForm">Остаться</button>`,
  );
}

export function loggedOutPage(): string {
  return page('Вы вышли', `<h1>Вы вышли из Miravel ID</h1><p>Это окно можно закрыть.</p>`);
}

export function errorPage(error: string, description: string): string {
  return page(
    'Ошибка входа',
    `<h1>Не удалось войти</h1>
<p class="error">${escapeHtml(error)}</p>
${description ? `<p>${escapeHtml(description)}</p>` : ''}`,
  );
}
