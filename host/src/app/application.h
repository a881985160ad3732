#pragma once

// Start-up of the desktop host, in order: the configuration (on its 8 MiB worker), the single
// instance (a later start forwards its command line and ends here with 0), the display, the
// commands, the deep links, the windows, the setup step and the splash fallback timer; then the
// event loop until the main window closes.

namespace zentrova::app {

/// Runs the application; returns the process exit code.
int run_application(int argc, char** argv);

}  // namespace zentrova::app
