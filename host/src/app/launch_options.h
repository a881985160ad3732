#pragma once

// The command line. The application has one option of its own, "--version" as the only argument
// (print the name and version, end); a single argument of its deep-link scheme is a deep link,
// anything else is ignored. The end-to-end tests start it with
// "--automation" (WebKitWebDriver drives the main web view; single instance is off), and only
// together with it accept a few test switches.

#include <optional>
#include <string>
#include <vector>

namespace zentrova::app {

struct LaunchOptions {
  /// "--version" alone: print the name and version and end, before anything else starts.
  bool print_version = false;
  bool automation = false;
  /// Test switch "--single-instance": keep single instance on under automation.
  bool single_instance = true;
  /// Test switch "--main-page=<page>": load another embedded page into the main window.
  std::string main_page;
  /// Test switch "--splash-fallback-ms=<n>": delay of the fallback hand-over.
  unsigned fallback_ms = 5000;
  /// Test switch "--message-dialog-answer=accept|reject": message dialogs are not shown but
  /// answered at once with this button (a driver cannot press native dialog buttons).
  std::optional<bool> message_dialog_answer;
  /// Test switch "--main-window-min-width=<px>": a smaller minimum width of the main window, so
  /// that the layout of a narrow window can be driven.
  std::optional<int> main_window_min_width;
  /// Test switch "--open-dialog-answer=<path>" (repeatable): the open dialog picks these paths
  /// without showing itself.
  std::vector<std::string> open_dialog_answer;
  /// The command line as the deep-link rule sees it: program path first, without the switches
  /// above when automation is on.
  std::vector<std::string> argv;
};

LaunchOptions parse_launch_options(const std::vector<std::string>& argv);

}  // namespace zentrova::app
