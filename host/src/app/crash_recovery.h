#pragma once

// When a window's web process dies (a crash, or memory exhausted), the window would stay blank:
// the host logs the cause and loads the window's page again, a few times a minute at most; past
// that it shows a short native message that lets the user try once more.

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/web_engine.h"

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
std::string termination_cause(platform::PageProcessEnd reason);

/// What to do after a window's web process ended.
enum class RecoveryStep {
  /// The host ended it (the window is going away).
  kNothing,
  /// Load the window's page again.
  kReload,
  /// The budget is spent: ask the user (ask_to_reload) before loading it again.
  kAskUser,
};

/// Keeps one window's page alive across the ends of its web process.
class PageRecovery {
 public:
  explicit PageRecovery(std::string label) : label_(std::move(label)) {}

  /// The step for a process end at `now`, logged with its cause. Asking the user starts a new
  /// budget, so the retry the user asks for is counted afresh.
  RecoveryStep on_process_ended(platform::PageProcessEnd reason,
                                RestartBudget::Clock::time_point now);

 private:
  std::string label_;
  RestartBudget budget_;
};

/// Asks over `window` whether the page that keeps failing should load once more; `reload` runs
/// when the user says yes.
void ask_to_reload(platform::NativeWindow* window, std::function<void()> reload);

}  // namespace zentrova::app
