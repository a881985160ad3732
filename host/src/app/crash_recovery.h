#pragma once

// When a window's web process dies (a crash, or memory exhausted), the window would stay blank:
// the host logs the cause and loads the window's page again, a few times a minute at most; past
// that it shows a short native message that lets the user try once more.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <string>

namespace zentrova::app {

/// How many restarts of one window's page are allowed within a sliding period.
class RestartBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxRestarts = 3;
  static constexpr std::chrono::seconds kPeriod{60};

  /// True (and counted) when a restart at `now` stays within the budget.
  bool allow(Clock::time_point now);
  /// Forgets earlier restarts (the user asked for one more try).
  void reset() { restarts_.clear(); }

 private:
  std::deque<Clock::time_point> restarts_;
};

/// Text of the log line for a web process that ended for `reason`.
std::string termination_cause(WebKitWebProcessTerminationReason reason);

/// Watches `view` (in `window`, labelled `label`) and loads `page_url` again after its web process
/// dies, within a RestartBudget.
void recover_from_web_process_crashes(WebKitWebView* view, GtkWindow* window, std::string label,
                                      std::string page_url);

}  // namespace zentrova::app
