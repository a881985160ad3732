/*
 * Turns the end of a web process into one of three steps, nothing, reload or ask, by counting
 * recent reloads in a sliding period, and shows the dialog behind the last one.
 */
#include "app/crash_recovery.h"

#include <glib.h>

#include <utility>

#include "platform/dialogs.h"

namespace zentrova::app {

// Times are pushed in rising order, so expired ones sit at the front. With reloads at 0, 10 and 20
// s, a call at 59 s is refused and not counted; at 60 s the first has expired and the call is
// allowed.
bool RestartBudget::allow(Clock::time_point now) {
  while (!restarts_.empty() && now - restarts_.front() >= kPeriod) restarts_.pop_front();
  if (static_cast<int>(restarts_.size()) >= kMaxRestarts) return false;
  restarts_.push_back(now);
  return true;
}

std::string termination_cause(platform::PageProcessEnd reason) {
  switch (reason) {
    case platform::PageProcessEnd::kCrashed:
      return "its web process crashed";
    case platform::PageProcessEnd::kMemoryLimit:
      return "its web process was ended for using too much memory";
    case platform::PageProcessEnd::kEndedByHost:
      return "its web process was ended by the host";
  }
  return "its web process ended for an unknown reason";
}

RecoveryStep PageRecovery::on_process_ended(platform::PageProcessEnd reason,
                                            RestartBudget::Clock::time_point now) {
  const std::string cause = termination_cause(reason);
  if (reason == platform::PageProcessEnd::kEndedByHost) {
    g_message("window %s: %s", label_.c_str(), cause.c_str());
    return RecoveryStep::kNothing;
  }
  if (budget_.allow(now)) {
    g_warning("window %s: %s; loading its page again", label_.c_str(), cause.c_str());
    return RecoveryStep::kReload;
  }
  // The count logged is the three reloads already allowed plus this end, so 4.
  g_warning(
      "window %s: %s; it ended %d times within %lld s, so the page is not loaded again "
      "without the user",
      label_.c_str(), cause.c_str(), RestartBudget::kMaxRestarts + 1,
      static_cast<long long>(RestartBudget::kPeriod.count()));
  // Without the reset, a crash soon after the user's retry would bring the dialog straight back
  // instead of up to three automatic reloads.
  budget_.reset();
  return RecoveryStep::kAskUser;
}

void ask_to_reload(platform::NativeWindow* window, std::function<void()> reload) {
  platform::show_message_dialog(
      window,
      {.message = "Страница этого окна несколько раз подряд завершилась сбоем. Можно загрузить её "
                  "снова или перезапустить Zentrova.",
       .title = "Окно Zentrova перестало работать",
       .kind = platform::MessageKind::kError,
       .ok_label = "Загрузить снова",
       .cancel_label = "Закрыть"},
      [reload = std::move(reload)](bool accepted) {
        if (accepted) reload();
      });
}

}  // namespace zentrova::app
