import { Text } from '../../../kit';

/** Stands in for a screen that is not built yet, so every route of the table can be opened. */
export function ScreenPlaceholder({ name }: { name: string }) {
  return (
    <div
      data-testid="screen-placeholder"
      style={{
        display: 'flex',
        flex: 1,
        height: '100%',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <Text textStyle="headline" color="secondary">
        {name}
      </Text>
    </div>
  );
}
