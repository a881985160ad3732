import { Outlet } from 'react-router';

/**
 * The signed-in frame: a full-height row holding the window chrome, the sidebar slot, the content
 * area and the chat search. The content area has 8 px padding except on the left and holds the
 * route in a column that may shrink to nothing.
 */
export function MainLayout() {
  return (
    <div
      data-testid="main-layout"
      style={{ display: 'flex', flexDirection: 'row', height: '100%' }}
    >
      <main
        style={{
          display: 'flex',
          flex: 1,
          minWidth: 0,
          padding: '8px 8px 8px 0',
        }}
      >
        <div
          style={{
            display: 'flex',
            flexDirection: 'column',
            flex: 1,
            minWidth: 0,
            minHeight: 0,
          }}
        >
          <Outlet />
        </div>
      </main>
    </div>
  );
}
