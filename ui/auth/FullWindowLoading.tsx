import { SunLoader, useTheme } from '../kit';

/** The whole window given to one spinner while the sign-in state is being decided. */
export function FullWindowLoading() {
  const { tokens } = useTheme();
  return (
    <div
      role="progressbar"
      aria-busy="true"
      data-testid="auth-loading"
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        minHeight: '100vh',
        padding: 24,
      }}
    >
      <SunLoader size="l" color={tokens.accents.brand} />
    </div>
  );
}
