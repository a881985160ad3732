// First, so that its mark is set before any other module of the script runs.
import './shell/root/script-started';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { initLocalization } from './i18n';
// The interface font; imported here because the kit's index is skipped when only parts of it are used.
import './kit/font';
import { App } from './shell/routes/App';
import { createAppServices, detectEnvironment } from './shell/root/app-services';
import { markDocument } from './shell/root/document';
import { beginStartupReads, startupReadsSettled } from './shell/root/startup-reads';
import './shell/root/global.css';

// The start-up script and every module it imports have been evaluated (start-up measurements read
// the mark; the start-up sequence's own marks follow, see shell/root/startup.ts).
performance.mark('zentrova:script-evaluated');
// The composition root: decides host or browser once and builds every service of the page. The
// desktop host is found at once; only a plain browser loads its stand-in first.
void detectEnvironment().then((environment) => {
  const services = createAppServices(environment);
  // First of all, the stored settings are asked for; the start-up sequence takes them after the
  // first render (see shell/root/startup-reads.ts).
  const reads = beginStartupReads(services);
  // Before the first render: the texts and the document's own attributes.
  initLocalization();
  markDocument(services.inDesktopHost);
  // Elements marked data-desktop-drag-region="true" move the window on a primary-button press.
  services.host.window.installDragRegions();

  const container = document.getElementById('root');
  if (!container) throw new Error('The page has no #root element to draw the interface into');
  // The first render waits for the reads' answers (for a short while at most): the start-up
  // sequence then applies them in the first render's commit, before the page draws its first
  // frame, instead of after a frame drawn in the initial appearance and a second one in the stored
  // appearance.
  void startupReadsSettled(reads).then(() => {
    performance.mark('zentrova:render-requested');
    createRoot(container).render(
      <StrictMode>
        <App services={services} />
      </StrictMode>,
    );
  });
});
