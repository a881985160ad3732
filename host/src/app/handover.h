#pragma once

// The splash phase and the hand-over to the main window. Every window operation here ignores its
// own failure: a missing window is skipped and the following operations still run.

#include "platform/window_directory.h"

namespace zentrova::app {

using platform::WindowDirectory;

/// Once, after the windows exist: the splash sized 400 x 400, shown, focused and on top; the main
/// window sized 1000 x 640 and hidden.
void run_setup_step(WindowDirectory& windows);

/// On app_ready: close the splash, show and focus the main window.
void hand_over_on_ready(WindowDirectory& windows);

/// The fallback, 5 s after the setup step whatever happened meanwhile: show and focus the main
/// window unless it is visible already, then close the splash if it still exists.
void fallback_hand_over(WindowDirectory& windows);

}  // namespace zentrova::app
