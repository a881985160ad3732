#include "app/deep_links.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "config/permissions.h"

namespace zentrova::app {

std::optional<std::string> deep_link_from_args(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& schemes) {
  if (argv.size() != 2) return std::nullopt;
  const std::string& candidate = argv[1];
  if (g_uri_is_valid(candidate.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr) == FALSE) {
    return std::nullopt;
  }
  // An interned, lower-cased string (URL schemes compare without case).
  const char* scheme = g_uri_peek_scheme(candidate.c_str());
  if (scheme == nullptr) return std::nullopt;
  const bool known = std::any_of(schemes.begin(), schemes.end(), [&](const std::string& s) {
    return g_ascii_strcasecmp(s.c_str(), scheme) == 0;
  });
  if (!known) return std::nullopt;
  return candidate;
}

DeepLinks::DeepLinks(std::vector<std::string> schemes, bridge::EventEmitter& events)
    : schemes_(std::move(schemes)), events_(events) {}

bool DeepLinks::handle_command_line(const std::vector<std::string>& argv) {
  std::optional<std::string> url = deep_link_from_args(argv, schemes_);
  if (!url) return false;
  std::vector<std::string> urls{*url};
  {
    std::lock_guard lock(mutex_);
    current_ = urls;
  }
  events_.emit(kDeepLinkEvent, bridge::Json(urls));
  return true;
}

std::vector<std::string> DeepLinks::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

Result<void> register_deep_link_commands(bridge::CommandRegistry& registry, DeepLinks& links) {
  bridge::Command get_current{.name = "deep_link.get_current",
                              .permission = std::string(config::permission::kDeepLink)};
  get_current.handler = [&links](const bridge::Json&, const bridge::CommandContext&,
                                 const bridge::Reply& reply) {
    // An empty list until the first deep link arrives.
    reply(bridge::Json(links.current()));
  };
  return registry.add(std::move(get_current));
}

}  // namespace zentrova::app
