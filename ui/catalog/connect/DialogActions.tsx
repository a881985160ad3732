import { translate } from '../../i18n';
import { Button } from '../../kit';

export interface DialogActionsProps {
  /** The title of the primary action ("Подключить", "Повторить"). */
  primaryTitle: string;
  onPrimary: () => void;
  onCancel: () => void;
  /** Shows the primary action busy while its request runs. */
  loading?: boolean;
}

/** The connection dialog's pair of buttons: "Отмена", then the primary action beside it. */
export function DialogActions({ primaryTitle, onPrimary, onCancel, loading }: DialogActionsProps) {
  return (
    <div style={{ display: 'flex', gap: 8 }}>
      <Button size="l" rounded title={translate('agentCreationModal.cancel')} onPress={onCancel} />
      <Button
        size="l"
        rounded
        variant="primary"
        title={primaryTitle}
        onPress={onPrimary}
        loading={loading}
      />
    </div>
  );
}
