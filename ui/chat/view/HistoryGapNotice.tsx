import { useTranslation } from '../../i18n';
import { Button, Text, useTheme } from '../../kit';

/**
 * Stands where turns of the history could not be loaded, so the chat does not look shorter than
 * it is without saying so; "Повторить" loads the missing turns again.
 */
export function HistoryGapNotice({ retry, retrying }: { retry: () => void; retrying: boolean }) {
  const { t } = useTranslation();
  const { tokens } = useTheme();
  return (
    <div
      data-history-gap
      role="alert"
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        flexWrap: 'wrap',
        gap: 12,
        padding: '10px 14px',
        borderRadius: 12,
        border: `1px dashed ${tokens.separator.vibrant}`,
      }}
    >
      <Text textStyle="callout" color="secondary">
        {t('chat.history.loadFailed')}
      </Text>
      <Button
        variant="secondary"
        size="s"
        rounded
        title={t('chat.history.retry')}
        disabled={retrying}
        onPress={retry}
      />
    </div>
  );
}
