#include "app/handover.h"

#include "config/app_config.h"

namespace zentrova::app {
namespace {

void show_and_focus(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
}

void close_splash(WindowDirectory& windows) {
  if (GtkWindow* splash = windows.window(config::kSplashWindow)) {
    gtk_widget_destroy(GTK_WIDGET(splash));
  }
}

}  // namespace

void run_setup_step(WindowDirectory& windows) {
  if (GtkWindow* splash = windows.window(config::kSplashWindow)) {
    gtk_window_resize(splash, 400, 400);
    // The window shadow belongs to the window manager on Linux; nothing to turn on.
    show_and_focus(splash);
    gtk_window_set_keep_above(splash, TRUE);
  }
  if (GtkWindow* main = windows.window(config::kMainWindow)) {
    gtk_window_resize(main, 1000, 640);
    gtk_widget_hide(GTK_WIDGET(main));
  }
}

void hand_over_on_ready(WindowDirectory& windows) {
  g_debug("hand-over: the UI reported ready");
  close_splash(windows);
  if (GtkWindow* main = windows.window(config::kMainWindow)) show_and_focus(main);
}

void fallback_hand_over(WindowDirectory& windows) {
  g_debug("hand-over: fallback timer fired");
  if (GtkWindow* main = windows.window(config::kMainWindow)) {
    if (gtk_widget_get_visible(GTK_WIDGET(main)) == FALSE) show_and_focus(main);
  }
  close_splash(windows);
}

}  // namespace zentrova::app
