#pragma once

// Desktop notifications: the interface of the platform's notifier. One implementation per
// platform (src/platform/<os>/notifier_*.cpp).

#include <functional>
#include <memory>
#include <string>

#include "common/result.h"

namespace zentrova::platform {

struct Notification {
  std::string title;
  std::string body;
  /// The app route the notification opens ("/chat?agentId=…&chatId=…").
  std::string path;
};

/// Shows notifications on the desktop. Lives on the main thread.
class Notifier {
 public:
  /// Called on the main thread with the route of a notification the user activated.
  using Activated = std::function<void(const std::string& path)>;

  Notifier() = default;
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;
  Notifier(Notifier&&) = delete;
  Notifier& operator=(Notifier&&) = delete;
  virtual ~Notifier() = default;

  /// Shows `notification`; one with the same path replaces the earlier one.
  virtual Result<void> show(const Notification& notification) = 0;
};

/// The platform's notifier for the application `identifier`, with the app's icon. Activation
/// calls `on_activated` with the notification's path.
std::unique_ptr<Notifier> make_notifier(const std::string& identifier,
                                        Notifier::Activated on_activated);

}  // namespace zentrova::platform
