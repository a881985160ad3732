import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { invoke, isDesktopHost } from './host/bridge';

// Minimal start page until the root layout lands: render, then tell the host the UI is ready.
function App() {
  return <main data-testid="app-root">Zentrova</main>;
}

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  if (isDesktopHost()) {
    requestAnimationFrame(() => {
      invoke('app_ready').catch(() => {
        // The host shows the main window through its fallback timer anyway.
      });
    });
  }
}
