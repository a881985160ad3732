// The display and the main loop on GTK 3.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <array>
#include <csignal>

#include "platform/main_loop.h"

namespace zentrova::platform {
namespace {

// A termination request (the session ending, `kill`, Ctrl+C in a terminal) quits the main loop
// like closing the main window does, so the program ends through its normal exit: the stores
// write the changes they still hold. The default action would end the process where it stands.
gboolean quit_on_signal(gpointer signal_name) {
  g_message("%s received: quitting", static_cast<const char*>(signal_name));
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool open_display(const std::string& program, const std::string& application) {
  // No command-line options reach GTK: the host's own command line is parsed by the application.
  if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
  g_set_prgname(program.c_str());
  g_set_application_name(application.c_str());
  return true;
}

void run_main_loop() {
  // GLib turns the signals into main-loop events, so the quit runs on the main thread and not in
  // a signal handler. Each source answers one signal; a second one while the loop winds down
  // finds no source and ends the process the default way.
  struct Watched {
    int signal;
    const char* name;
  };
  constexpr std::array<Watched, 2> kSignals = {{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}};
  std::array<guint, kSignals.size()> sources{};
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sources[i] = g_unix_signal_add(kSignals[i].signal, &quit_on_signal,
                                   const_cast<char*>(kSignals[i].name));  // NOLINT(*-const-cast)
  }
  gtk_main();
  for (const guint source : sources) {
    // A source whose signal came has removed itself already.
    if (GSource* left = g_main_context_find_source_by_id(nullptr, source)) g_source_destroy(left);
  }
}

void quit_main_loop() {
  gtk_main_quit();
}

}  // namespace zentrova::platform
