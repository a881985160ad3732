#pragma once

// Desktop notifications: the portable part (reading and checking the arguments of
// notification.show) and the interface of the platform's notifier. The Linux notifier is in
// platform/linux/notifier_gio.cpp; notification_commands.cpp registers the command.

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/host_services.h"
#include "bridge/command.h"
#include "common/result.h"

namespace zentrova::components {

/// Limits of a notification, in Unicode characters (the path in bytes: it is ASCII in practice).
inline constexpr std::size_t kNotificationTitleLimit = 200;
inline constexpr std::size_t kNotificationBodyLimit = 2000;
inline constexpr std::size_t kNotificationPathLimit = 2048;

/// The event the pages receive when the user activates a notification: {"path": route}.
inline constexpr std::string_view kNotificationActivatedEvent = "notification-activated";

struct Notification {
  std::string title;
  std::string body;
  /// The app route the notification opens ("/chat?agentId=…&chatId=…").
  std::string path;
};

/// Checks the arguments of notification.show: title 1..200 characters, body up to 2 000, both
/// valid UTF-8; path an app route (see is_app_route).
Result<Notification> parse_notification(const nlohmann::json& args);

/// A route of the app: starts with one "/" (not "//"), at most 2 048 bytes, no backslash, no
/// control characters and no spaces. Anything else could point the page somewhere else.
bool is_app_route(std::string_view path);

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

/// notification.show, granted to the main window only: shows the notification; activating it
/// brings the main window forward and emits "notification-activated" with {path}.
Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       const app::HostServices& services);

/// The same with a given notifier (tests).
Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       std::shared_ptr<Notifier> notifier);

}  // namespace zentrova::components
