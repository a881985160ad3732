/**
 * The login screen at "/login": logo, title, the agreement text with its two document links, the
 * sign-in button and the error pill. Signed-in users are sent on to "/" without seeing the form.
 */
import { useEffect } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { BUILD_PROFILE } from '../config/profile';
import { RichText, translate } from '../i18n';
import { Button, Text, useTheme, withAlpha } from '../kit';
import { useAuthRuntime } from './AuthRuntimeContext';
import { isAuthConfigured } from './config';
import { FullWindowLoading } from './FullWindowLoading';
import type { AuthRuntime } from './service';
import { cancelSignIn, useAuthSession, useLogin } from './session';
import { signInFailureText } from './sign-in-failure';
import { useDeepLinkSignIn } from './useDeepLinkSignIn';

function openDocument(runtime: AuthRuntime, url: string): void {
  if (runtime.inDesktopHost) {
    runtime.openInSystemBrowser(url).catch(() => window.open(url, '_blank', 'noopener,noreferrer'));
  } else {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}

export function LoginPage() {
  const runtime = useAuthRuntime();
  const session = useAuthSession();
  const login = useLogin();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const { tokens } = useTheme();
  const signedIn = session.data?.isAuthenticated === true;
  // A signed-out user waits here, so a sign-in coming back as a deep link (a second start of the
  // app with "zentrova://oauth?…") must be heard here too, not only in the main layout.
  useDeepLinkSignIn();

  useEffect(() => {
    if (signedIn) void navigate('/', { replace: true });
  }, [signedIn, navigate]);

  if (session.isPending) return <FullWindowLoading />;
  if (signedIn) return null;

  const errorText =
    (login.isError ? signInFailureText(login.error) : '') || params.get('error') || '';
  const linkStyle = {
    background: 'none',
    border: 'none',
    padding: 0,
    margin: 0,
    font: 'inherit',
    color: tokens.accents.brand,
    cursor: 'pointer',
    display: 'inline',
  } as const;

  return (
    <div
      data-testid="login-page"
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        minHeight: '100vh',
        padding: 24,
        boxSizing: 'border-box',
      }}
    >
      <div
        style={{
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 24,
          width: '100%',
          maxWidth: 280,
        }}
      >
        <img
          src="/desktop-app-icon.svg"
          alt="Miravel Logo"
          width={100}
          height={100}
          style={{ width: 100, height: 100 }}
        />
        <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 16 }}>
          <Text as="h1" textStyle="title2" color="label" style={{ textAlign: 'center' }}>
            {translate('login.title')}
          </Text>
          <Text
            as="p"
            textStyle="callout"
            color="secondary"
            style={{ textAlign: 'center', whiteSpace: 'normal' }}
          >
            <RichText
              i18nKey="login.description"
              links={{
                termsLink: (
                  <button
                    type="button"
                    style={linkStyle}
                    onClick={() => openDocument(runtime, BUILD_PROFILE.termsUrl)}
                  />
                ),
                privacyLink: (
                  <button
                    type="button"
                    style={linkStyle}
                    onClick={() => openDocument(runtime, BUILD_PROFILE.privacyUrl)}
                  />
                ),
              }}
            />
          </Text>
        </div>
        <Button
          data-testid="login-button"
          variant="primary"
          size="l"
          fullWidth
          title={translate('login.button')}
          disabled={login.isPending || !isAuthConfigured(runtime.config)}
          onPress={() => login.mutate()}
        />
        {login.isPending ? (
          <>
            <Text data-testid="login-waiting" role="status" textStyle="footnote">
              {translate('login.waiting')}
            </Text>
            <Button
              data-testid="login-cancel"
              variant="secondary"
              size="l"
              fullWidth
              title={translate('labels.cancel')}
              onPress={() => cancelSignIn(runtime)}
            />
          </>
        ) : null}
        {errorText ? (
          <Text
            data-testid="login-error"
            role="alert"
            textStyle="footnote"
            color="inherit"
            style={{
              color: tokens.accents.red,
              background: withAlpha(tokens.accents.red, 0.1),
              border: `1px solid ${tokens.accents.red}`,
              borderRadius: 9999,
              padding: '9px 14px',
              textAlign: 'center',
              whiteSpace: 'normal',
              wordBreak: 'break-word',
            }}
          >
            {errorText}
          </Text>
        ) : null}
      </div>
    </div>
  );
}
