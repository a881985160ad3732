/**
 * The return page at "/oauth-return": completes a sign-in whose redirect lands in the UI itself
 * (a browser, or development with the return page on port 1420), then closes its tab after 3 s.
 * It shows failures in place and never navigates. Texts are fixed Russian, like the host's own
 * "done" page of the loopback road, whose look it shares.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { useAuthRuntime } from './AuthRuntimeContext';
import { AUTH_SESSION_QUERY_KEY } from './session';
import { signInFailureText } from './sign-in-failure';

export const RETURN_TEXTS = {
  pendingHeading: 'Завершаем вход…',
  pendingText: 'Проверяем ответ от провайдера авторизации.',
  pendingLabel: 'Завершение входа',
  successHeading: 'Готово',
  successText: 'Можно закрыть эту вкладку и вернуться в Zentrova.',
  closing: 'Закрываем вкладку…',
  errorHeading: 'Что-то пошло не так',
  errorFallback: 'Не удалось завершить вход',
  errorHint: 'Закройте вкладку и попробуйте снова',
} as const;

export const countdownText = (seconds: number) =>
  seconds > 0 ? `Вкладка закроется через ${seconds} с` : RETURN_TEXTS.closing;

type ReturnState = { kind: 'pending' } | { kind: 'success' } | { kind: 'error'; message: string };

const CLOSE_AFTER_MS = 3_000;

const STYLES = `
.zr-page { --zr-bg: #f7f8f7; --zr-card: #ffffff; --zr-text: #111412; --zr-muted: #5d6661; --zr-border: rgba(17,20,18,0.08);
  --zr-green: #26d07c; --zr-red: #ff4e52; position: fixed; inset: 0; display: flex; align-items: center; justify-content: center;
  background: var(--zr-bg); color: var(--zr-text); font-family: 'Inter Variable', system-ui, sans-serif; overflow: hidden;
  user-select: none; -webkit-user-select: none; }
@media (prefers-color-scheme: dark) { .zr-page { --zr-bg: #0b0d0c; --zr-card: #151816; --zr-text: #f3f5f4; --zr-muted: #9aa39e; --zr-border: rgba(255,255,255,0.08); } }
.zr-glow { position: absolute; inset: -20%; pointer-events: none;
  background: radial-gradient(40% 35% at 30% 30%, rgba(38,208,124,0.22), transparent 70%), radial-gradient(35% 30% at 72% 68%, rgba(34,211,238,0.18), transparent 70%); }
.zr-noise { position: absolute; inset: 0; pointer-events: none; opacity: 0.05;
  background-image: url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='160' height='160'%3E%3Cfilter id='n'%3E%3CfeTurbulence type='fractalNoise' baseFrequency='0.9' numOctaves='2'/%3E%3C/filter%3E%3Crect width='100%25' height='100%25' filter='url(%23n)'/%3E%3C/svg%3E"); }
.zr-card { position: relative; width: min(420px, calc(100vw - 48px)); box-sizing: border-box; padding: 36px 32px; border-radius: 24px;
  background: var(--zr-card); border: 1px solid var(--zr-border); box-shadow: 0 24px 60px rgba(0,0,0,0.12);
  display: flex; flex-direction: column; align-items: center; gap: 14px; text-align: center; animation: zr-rise 0.6s cubic-bezier(.2,.8,.2,1) both; }
.zr-icon { position: relative; width: 88px; height: 88px; display: flex; align-items: center; justify-content: center; }
.zr-halo { position: absolute; inset: 0; border-radius: 50%; background: radial-gradient(circle, rgba(38,208,124,0.28), transparent 70%); animation: zr-halo 0.9s ease-out 0.1s both; }
.zr-halo[data-kind='error'] { background: radial-gradient(circle, rgba(255,78,82,0.25), transparent 70%); }
.zr-ring { width: 44px; height: 44px; border-radius: 50%; border: 3px solid rgba(38,208,124,0.25); border-top-color: var(--zr-green); animation: zr-spin 0.8s linear infinite; }
.zr-check circle { stroke-dasharray: 151; stroke-dashoffset: 151; animation: zr-draw 0.6s ease-out 0.2s forwards; }
.zr-check path { stroke-dasharray: 36; stroke-dashoffset: 36; animation: zr-draw 0.4s ease-out 0.7s forwards; }
.zr-heading { margin: 0; font-size: 22px; line-height: 28px; font-weight: 650; animation: zr-fade 0.5s ease-out 0.3s both; }
.zr-text { margin: 0; font-size: 15px; line-height: 21px; color: var(--zr-muted); animation: zr-fade 0.5s ease-out 0.45s both; word-break: break-word; }
.zr-chip { margin-top: 6px; padding: 6px 12px; border-radius: 999px; font-size: 13px; line-height: 18px; color: var(--zr-muted);
  border: 1px solid var(--zr-border); animation: zr-fade 0.5s ease-out 0.6s both; }
.zr-mark { position: absolute; bottom: 24px; left: 0; right: 0; text-align: center; font-size: 11px; letter-spacing: 0.2em; text-transform: uppercase; color: var(--zr-muted); animation: zr-fade 0.5s ease-out 0.8s both; }
@keyframes zr-rise { from { opacity: 0; transform: translateY(16px); } to { opacity: 1; transform: none; } }
@keyframes zr-halo { from { opacity: 0; transform: scale(0.6); } to { opacity: 1; transform: scale(1); } }
@keyframes zr-fade { from { opacity: 0; transform: translateY(6px); } to { opacity: 1; transform: none; } }
@keyframes zr-draw { to { stroke-dashoffset: 0; } }
@keyframes zr-spin { to { transform: rotate(360deg); } }
@media (prefers-reduced-motion: reduce) { .zr-page *, .zr-page { animation: none !important; } .zr-check circle, .zr-check path { stroke-dashoffset: 0; } }
`;

function StateIcon({ kind }: { kind: ReturnState['kind'] }) {
  return (
    <div className="zr-icon">
      <div className="zr-halo" data-kind={kind} />
      {kind === 'pending' ? (
        <div className="zr-ring" role="progressbar" aria-label={RETURN_TEXTS.pendingLabel} />
      ) : null}
      {kind === 'success' ? (
        <svg
          className="zr-check"
          width="56"
          height="56"
          viewBox="0 0 56 56"
          fill="none"
          aria-hidden="true"
        >
          <circle cx="28" cy="28" r="24" stroke="#26d07c" strokeWidth="3" />
          <path
            d="M18 29l7 7 13-15"
            stroke="#26d07c"
            strokeWidth="3.5"
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        </svg>
      ) : null}
      {kind === 'error' ? (
        <svg width="52" height="52" viewBox="0 0 52 52" fill="none" aria-hidden="true">
          <path d="M26 6L48 45H4L26 6z" stroke="#ff4e52" strokeWidth="3" strokeLinejoin="round" />
          <path d="M26 20v12" stroke="#ff4e52" strokeWidth="3.5" strokeLinecap="round" />
          <circle cx="26" cy="38.5" r="2.2" fill="#ff4e52" />
        </svg>
      ) : null}
    </div>
  );
}

export function OAuthReturnPage() {
  const queryClient = useQueryClient();
  const runtime = useAuthRuntime();
  const [state, setState] = useState<ReturnState>({ kind: 'pending' });
  const [countdown, setCountdown] = useState(3);

  useEffect(() => {
    let alive = true;
    (async () => {
      const service = await runtime.getService();
      await service.completeLogin(window.location.href);
      await queryClient.invalidateQueries({ queryKey: AUTH_SESSION_QUERY_KEY });
      if (alive) setState({ kind: 'success' });
    })().catch((error: unknown) => {
      if (alive)
        setState({
          kind: 'error',
          message: error instanceof Error ? signInFailureText(error) : '',
        });
    });
    return () => {
      alive = false;
    };
    // The return is completed once, when the page opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (state.kind !== 'success') return;
    const tick = setInterval(() => setCountdown((n) => Math.max(n - 1, 0)), 1_000);
    const close = setTimeout(() => window.close(), CLOSE_AFTER_MS);
    return () => {
      clearInterval(tick);
      clearTimeout(close);
    };
  }, [state.kind]);

  const heading =
    state.kind === 'pending'
      ? RETURN_TEXTS.pendingHeading
      : state.kind === 'success'
        ? RETURN_TEXTS.successHeading
        : RETURN_TEXTS.errorHeading;
  const text =
    state.kind === 'pending'
      ? RETURN_TEXTS.pendingText
      : state.kind === 'success'
        ? RETURN_TEXTS.successText
        : state.message || RETURN_TEXTS.errorFallback;

  return (
    <div className="zr-page" data-testid="oauth-return" data-state={state.kind}>
      <style>{STYLES}</style>
      <div className="zr-glow" />
      <div className="zr-noise" />
      <main className="zr-card">
        <StateIcon kind={state.kind} />
        <h1 className="zr-heading">{heading}</h1>
        <p className="zr-text" data-testid="oauth-return-text">
          {text}
        </p>
        {state.kind === 'success' ? (
          <div className="zr-chip" data-testid="oauth-return-chip">
            {countdownText(countdown)}
          </div>
        ) : null}
        {state.kind === 'error' ? <div className="zr-chip">{RETURN_TEXTS.errorHint}</div> : null}
      </main>
      <div className="zr-mark">Zentrova</div>
    </div>
  );
}
