#include "app/deep_links.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "common/url.h"
#include "config/permissions.h"

namespace zentrova::app {

namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the URL parser would quietly repair (it drops tabs and line breaks, trims controls and
// spaces, passes "%zz" on) is refused instead: the link handed to the UI is exactly the text that
// was checked.
Result<void> check_strict(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) return error("it contains a space or a control character");
    if (c == '%' && (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])))
      return error("it contains a \"%\" that does not start a percent escape");
  }
  if (!url::is_valid_utf8(text)) return error("it is not UTF-8 text");
  return {};
}

}  // namespace

Result<std::string> deep_link_from_command_line(const std::vector<std::string>& argv,
                                                const std::vector<std::string>& schemes) {
  if (argv.size() != 2) {
    return error("a deep link must be the only argument, and there are " +
                 std::to_string(argv.empty() ? 0 : argv.size() - 1));
  }
  const std::string& candidate = argv[1];
  if (auto strict = check_strict(candidate); !strict) return Error{strict.error()};
  auto parsed = url::parse(candidate);
  if (!parsed) return error("it is not a URL (" + parsed.error() + ")");
  const bool known = std::any_of(schemes.begin(), schemes.end(), [&](const std::string& s) {
    return g_ascii_strcasecmp(s.c_str(), parsed.value().scheme.c_str()) == 0;
  });
  if (!known) return error("its scheme " + parsed.value().scheme + ": is not one of the app's");
  return candidate;
}

std::optional<std::string> deep_link_from_args(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& schemes) {
  auto link = deep_link_from_command_line(argv, schemes);
  if (!link) return std::nullopt;
  return std::move(link).value();
}

DeepLinks::DeepLinks(std::vector<std::string> schemes, bridge::EventEmitter& events)
    : schemes_(std::move(schemes)), events_(events) {}

bool DeepLinks::handle_command_line(const std::vector<std::string>& argv) {
  auto url = deep_link_from_command_line(argv, schemes_);
  if (!url) {
    // A start without arguments is the usual case, not a dropped link. The text itself is not
    // logged: a sign-in link carries an authorization code.
    if (argv.size() > 1) {
      g_message("deep link: dropped a command line of %zu argument(s): %s", argv.size() - 1,
                url.error().c_str());
    }
    return false;
  }
  std::vector<std::string> urls{url.value()};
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
