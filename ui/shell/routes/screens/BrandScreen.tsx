import { Text, useTheme } from '../../../kit';
import { translate } from '../../../i18n';

/** The product logo over "Developed by Miravel", shown while the interface is not yet usable. */
export function BrandScreen() {
  const { tokens } = useTheme();
  return (
    <div
      data-testid="brand-screen"
      style={{
        position: 'fixed',
        inset: 0,
        pointerEvents: 'none',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 24,
        padding: 32,
        boxSizing: 'border-box',
      }}
    >
      <img
        src="/desktop-splash.svg"
        alt="Zentrova"
        style={{
          width: 'min(60%, 420px)',
          height: 'auto',
          maxHeight: '40vh',
          objectFit: 'contain',
        }}
      />
      <Text textStyle="body" color="inherit" style={{ color: tokens.accents.brand }}>
        {translate('developedBy')}
      </Text>
    </div>
  );
}
