/*
 * Decides where a navigation may go and carries the decision out. decide_navigation only
 * classifies the address; handle_navigation acts on the verdict, by opening the link outside or
 * logging the refusal, and tells the engine whether to load it.
 */
#include "app/navigation_policy.h"

#include <glib.h>

#include <array>
#include <string>

#include "platform/opener.h"

namespace zentrova::app {

NavigationVerdict decide_navigation(const config::AppConfig& config, std::string_view uri,
                                    bool user_initiated) {
  if (config.is_app_url(uri) || uri == "about:blank") return NavigationVerdict::kAllow;
  // Without a user action, a page cannot launch outside programs, not even for a web address.
  if (!user_initiated) return NavigationVerdict::kRefuse;
  // The opener's scope: web pages, mail and phone links.
  static constexpr std::array<std::string_view, 4> kExternal = {
      "http:", "https:", "mailto:", "tel:"};
  for (std::string_view scheme : kExternal) {
    if (uri.size() > scheme.size() &&
        g_ascii_strncasecmp(uri.data(), scheme.data(), scheme.size()) == 0) {
      return NavigationVerdict::kOpenExternally;
    }
  }
  return NavigationVerdict::kRefuse;
}

bool handle_navigation(const config::AppConfig& config,
                       const platform::NavigationRequest& request) {
  const NavigationVerdict verdict = decide_navigation(config, request.uri, request.user_initiated);
  // An allowed address still does not load when it asks for a new window.
  if (verdict == NavigationVerdict::kAllow) return !request.new_window;
  if (verdict == NavigationVerdict::kOpenExternally) {
    platform::open_with_default(request.uri, request.uri, [](const Result<void>& opened) {
      if (!opened) g_warning("link: %s", opened.error().c_str());
    });
  } else {
    g_message("refused navigation to %s: only the app's own pages load in its windows",
              request.uri.c_str());
  }
  return false;
}

}  // namespace zentrova::app
