/*
 * Moves the screen from the splash to the main window. The setup step sizes both windows and shows
 * only the splash; later either the ready report or the fallback timer swaps them. Each function
 * looks its windows up by label again, so a splash that is already gone is skipped.
 */
#include "app/handover.h"

#include <glib.h>

#include "config/app_config.h"
#include "platform/window_control.h"

namespace zentrova::app {
namespace {

void close_splash(WindowDirectory& windows) {
  if (platform::NativeWindow* splash = windows.window(config::kSplashWindow))
    platform::destroy(splash);
}

}  // namespace

void run_setup_step(WindowDirectory& windows) {
  if (platform::NativeWindow* splash = windows.window(config::kSplashWindow)) {
    platform::resize(splash, 400, 400);
    // The window shadow belongs to the window manager on Linux; nothing to turn on.
    platform::show_and_focus(splash);
    platform::keep_above(splash);
  }
  if (platform::NativeWindow* main = windows.window(config::kMainWindow)) {
    platform::resize(main, 1000, 640);
    platform::hide(main);
  }
}

void hand_over_on_ready(WindowDirectory& windows) {
  g_debug("hand-over: the UI reported ready");
  close_splash(windows);
  if (platform::NativeWindow* main = windows.window(config::kMainWindow))
    platform::show_and_focus(main);
}

void fallback_hand_over(WindowDirectory& windows) {
  g_debug("hand-over: fallback timer fired");
  if (platform::NativeWindow* main = windows.window(config::kMainWindow)) {
    // After a normal hand-over the main window is already visible, and showing it again would pull
    // the focus back to it.
    if (!platform::is_visible(main)) platform::show_and_focus(main);
  }
  // Closed last here, so the main window is already up when the splash goes.
  close_splash(windows);
}

}  // namespace zentrova::app
