/*
 * Sorts a command line into options in one pass. Without "--automation" the arguments are kept
 * whole and the test switches have no effect; with it, recognised switches are taken out and the
 * rest stays in argv for the deep-link rule.
 */
#include "app/launch_options.h"

#include <algorithm>
#include <charconv>

namespace zentrova::app {

LaunchOptions parse_launch_options(const std::vector<std::string>& argv) {
  LaunchOptions options;
  options.argv = argv;
  options.print_version = argv.size() == 2 && argv[1] == "--version";
  if (options.print_version) return options;
  // The search starts after the program path; an empty argv has none to skip, and stepping past
  // its end would be undefined.
  options.automation =
      std::find(argv.begin() + (argv.empty() ? 0 : 1), argv.end(), "--automation") != argv.end();
  if (!options.automation) return options;

  // Off by default under automation; the loop turns it back on if the switch is present.
  options.single_instance = false;
  options.argv.clear();
  if (!argv.empty()) options.argv.push_back(argv.front());  // the program name, never an option
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--automation") continue;
    if (arg == "--single-instance") {
      options.single_instance = true;
    } else if (arg.starts_with("--main-page=")) {
      options.main_page = arg.substr(12);
    } else if (arg == "--message-dialog-answer=accept" || arg == "--message-dialog-answer=reject") {
      options.message_dialog_answer = arg.ends_with("=accept");
    } else if (arg.starts_with("--main-window-min-width=")) {
      int value = 0;
      const char* first = arg.data() + 24;
      const char* last = arg.data() + arg.size();
      // The number must fill the whole rest of the argument: "800px" stops at "p" and is ignored.
      // An empty or overflowing number leaves value at 0, which the second test rejects.
      if (std::from_chars(first, last, value).ptr == last && value > 0) {
        options.main_window_min_width = value;
      }
    } else if (arg.starts_with("--open-dialog-answer=")) {
      options.open_dialog_answer.push_back(arg.substr(21));
    } else if (arg.starts_with("--splash-fallback-ms=")) {
      unsigned value = 0;
      const char* first = arg.data() + 21;
      const char* last = arg.data() + arg.size();
      if (std::from_chars(first, last, value).ptr == last) options.fallback_ms = value;
    } else {
      options.argv.push_back(arg);
    }
  }
  return options;
}

}  // namespace zentrova::app
