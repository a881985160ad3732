#pragma once

// Desktop notifications: the portable part (reading and checking the arguments of
// notification.show) and its registration; the notifier itself is the platform's
// (platform/notifier.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/command.h"
#include "common/result.h"
#include "components/host_services.h"
#include "platform/notifier.h"

namespace zentrova::components {

/// Limits of a notification, in Unicode characters (the path in bytes: it is ASCII in practice).
inline constexpr std::size_t kNotificationTitleLimit = 200;
inline constexpr std::size_t kNotificationBodyLimit = 2000;
inline constexpr std::size_t kNotificationPathLimit = 2048;

/// The event the pages receive when the user activates a notification: {"path": route}.
inline constexpr std::string_view kNotificationActivatedEvent = "notification-activated";

using platform::Notification;
using platform::Notifier;

/// Checks the arguments of notification.show: title 1..200 characters, body up to 2 000, both
/// valid UTF-8; path an app route (see is_app_route).
Result<Notification> parse_notification(const nlohmann::json& args);

/// A route of the app: starts with one "/" (not "//"), at most 2 048 bytes, no backslash, no
/// control characters and no spaces. Anything else could point the page somewhere else.
bool is_app_route(std::string_view path);

/// notification.show, granted to the main window only: shows the notification; activating it
/// brings the main window forward and emits "notification-activated" with {path}.
Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       const HostServices& services);

/// The same with a given notifier (tests).
Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       std::shared_ptr<Notifier> notifier);

}  // namespace zentrova::components
