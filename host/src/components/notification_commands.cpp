/*
 * Validates and registers notification.show, and handles the user's click on a notification.
 * Arguments go through parse_notification before the notifier sees them. The path later comes back
 * through the activation callback, where is_app_route tests it again before the main window is
 * raised and the pages receive the event. One registration function builds the platform notifier
 * and passes it to the other, which adds the command for any notifier.
 */
#include <glib.h>

#include <algorithm>

#include "components/notifications.h"
#include "config/app_config.h"
#include "config/permissions.h"
#include "platform/window_control.h"

namespace zentrova::components {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kCommand = "notification.show";

Error invalid(std::string_view key, std::string_view what) {
  return error(ErrorCode::kInvalidArgs, "invalid args `" + std::string(key) + "` for command `" +
                                            std::string(kCommand) + "`: " + std::string(what));
}

Result<std::string> text_arg(const nlohmann::json& args, std::string_view key, std::size_t min,
                             std::size_t max) {
  auto it = args.find(key);
  // An explicit null counts as missing, so both get the same error.
  if (it == args.end() || it->is_null())
    return error(ErrorCode::kInvalidArgs,
                 "command " + std::string(kCommand) + " missing required key " + std::string(key));
  if (!it->is_string()) return invalid(key, "expected a string");
  const auto& text = it->get_ref<const std::string&>();
  // With a length given, g_utf8_validate also refuses embedded NUL bytes. The count below depends
  // on that, since it stops at the first NUL.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return invalid(key, "not valid UTF-8");
  // Limits count characters and not bytes: "é" is two bytes but counts as one.
  const auto length = static_cast<std::size_t>(g_utf8_strlen(text.data(), -1));
  if (length < min) return invalid(key, "must not be empty");
  if (length > max)
    return invalid(
        key, "longer than " + std::to_string(max) + " characters (" + std::to_string(length) + ")");
  return text;
}

}  // namespace

bool is_app_route(std::string_view path) {
  if (path.empty() || path.size() > kNotificationPathLimit || path.front() != '/') return false;
  // A browser reads "//host/x" as an address on another host, so a second slash is refused; "/"
  // alone is accepted.
  if (path.size() > 1 && path[1] == '/') return false;
  return std::none_of(path.begin(), path.end(), [](char c) {
    // Without the cast, bytes of non-ASCII characters could be negative and fall under the 0x20
    // test. The backslash is refused because browsers treat it like "/" in web addresses.
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F || c == '\\';
  });
}

Result<Notification> parse_notification(const nlohmann::json& args) {
  auto title = text_arg(args, "title", 1, kNotificationTitleLimit);
  if (!title) return title.failure();
  auto body = text_arg(args, "body", 0, kNotificationBodyLimit);
  if (!body) return body.failure();
  // The path is limited twice, here in characters and in is_app_route in bytes. A slash followed
  // by 1,100 two-byte characters passes here with 1,101 characters but fails there with 2,201
  // bytes.
  auto path = text_arg(args, "path", 1, kNotificationPathLimit);
  if (!path) return path.failure();
  if (!is_app_route(path.value()))
    return invalid("path", "expected an app route starting with a single \"/\"");
  return Notification{title.value(), body.value(), path.value()};
}

Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       std::shared_ptr<Notifier> notifier) {
  bridge::Command show{.name = std::string(kCommand),
                       .permission = std::string(config::permission::kNotification),
                       .args = {{.key = "title", .type = bridge::ArgType::kString},
                                {.key = "body", .type = bridge::ArgType::kString},
                                {.key = "path", .type = bridge::ArgType::kString}},
                       .handler = {}};
  // The handler shares ownership of the notifier, which keeps it alive as long as the registered
  // command.
  show.handler = [notifier = std::move(notifier)](const Json& args, const bridge::CommandContext&,
                                                  const bridge::Reply& reply) {
    auto notification = parse_notification(args);
    if (!notification) return reply(notification.failure());
    if (auto shown = notifier->show(notification.value()); !shown) return reply(shown.failure());
    reply(Json(nullptr));
  };
  return registry.add(std::move(show));
}

Result<void> add_notification_commands(bridge::CommandRegistry& registry,
                                       const HostServices& services) {
  // The notifier outlives no window: it answers activations only while the registry lives.
  auto* events = &services.events;
  // The callback captures pointers to the emitter and the window directory, not to the services
  // struct. Those two objects must outlive the notifier.
  auto* windows = &services.windows;
  std::shared_ptr<Notifier> notifier = platform::make_notifier(
      services.config.identity.identifier, [events, windows](const std::string& path) {
        // The action is reachable over the session bus; only an app route is ever passed on.
        if (!is_app_route(path)) {
          g_warning("notification activation with a path that is not an app route ignored");
          return;
        }
        // The window is looked up at activation, since it may have gone by then. The event is
        // emitted even when there is no window to raise.
        if (platform::NativeWindow* main = windows->window(config::kMainWindow))
          platform::show_and_focus(main);
        events->emit(kNotificationActivatedEvent, Json{{"path", path}});
      });
  return add_notification_commands(registry, std::move(notifier));
}

}  // namespace zentrova::components
