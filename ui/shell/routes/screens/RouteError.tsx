import { useEffect } from 'react';
import { useLocation, useNavigate, useRouteError } from 'react-router';
import { useTranslation } from '../../../i18n';
import { Button, Text } from '../../../kit';

/**
 * What a screen shows in place of itself when it failed to draw: a sentence and "Try again". It
 * stands where the screen stood, so the sidebar and the other screens stay usable, and leaving the
 * screen (or trying again) draws it anew.
 */
export function RouteError() {
  const { t } = useTranslation();
  const error = useRouteError();
  const location = useLocation();
  const navigate = useNavigate();
  useEffect(() => {
    console.error('[Routes] a screen failed to draw:', error);
  }, [error]);
  return (
    <div
      role="alert"
      data-testid="route-error"
      style={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        padding: 24,
        textAlign: 'center',
      }}
    >
      <Text textStyle="headline" bold as="h2" style={{ margin: 0 }}>
        {t('routeError.title')}
      </Text>
      <Text textStyle="subheadline" color="secondary" as="p" style={{ margin: 0, maxWidth: 360 }}>
        {t('routeError.description')}
      </Text>
      <Button
        variant="primary"
        size="l"
        rounded
        title={t('routeError.retry')}
        // The same place once more: a new location draws the screen anew.
        onPress={() =>
          void navigate(`${location.pathname}${location.search}${location.hash}`, {
            replace: true,
          })
        }
      />
    </div>
  );
}
