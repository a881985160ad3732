// The display and the main loop on GTK 3.

#include <gtk/gtk.h>

#include "platform/main_loop.h"

namespace zentrova::platform {

bool open_display(const std::string& program, const std::string& application) {
  // No command-line options reach GTK: the host's own command line is parsed by the application.
  if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
  g_set_prgname(program.c_str());
  g_set_application_name(application.c_str());
  return true;
}

void run_main_loop() {
  gtk_main();
}

void quit_main_loop() {
  gtk_main_quit();
}

}  // namespace zentrova::platform
