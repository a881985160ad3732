import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installDragRegions } from './host/window';
import { initLocalization } from './i18n';
// The interface font; imported here because the kit's index is skipped when only parts of it are used.
import './kit/font';
import { App } from './shell/App';
import { createAppServices } from './shell/app-services';
import { markDocument } from './shell/document';
import { beginStartupReads } from './shell/startup-reads';
import './shell/global.css';

// The start-up script and every module it imports have been evaluated (start-up measurements read
// the mark; the start-up sequence's own marks follow, see shell/startup.ts).
performance.mark('zentrova:script-evaluated');
// The composition root: decides host or browser once and builds every service of the page.
const services = createAppServices();
// First of all, the stored settings are asked for, so their answers arrive while the interface is
// drawn; the start-up sequence takes them after the first render (see shell/startup-reads.ts).
beginStartupReads(services);
// Before the first render: the texts and the document's own attributes.
initLocalization();
markDocument(services.inDesktopHost);
// Elements marked data-desktop-drag-region="true" move the window on a primary-button press.
installDragRegions();

const container = document.getElementById('root');
if (!container) throw new Error('The page has no #root element to draw the interface into');
createRoot(container).render(
  <StrictMode>
    <App services={services} />
  </StrictMode>,
);
