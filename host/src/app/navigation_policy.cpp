#include "app/navigation_policy.h"

#include <gio/gio.h>

#include <array>
#include <string>

#include "common/gobject_ptr.h"

namespace zentrova::app {

NavigationVerdict decide_navigation(const config::AppConfig& config, std::string_view uri,
                                    bool user_initiated) {
  if (config.is_app_url(uri) || uri == "about:blank") return NavigationVerdict::kAllow;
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

namespace {

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: WebKit's default handling
  }
  const auto& config = *static_cast<const config::AppConfig*>(user_data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool user_initiated =
      webkit_navigation_action_is_user_gesture(action) != FALSE &&
      (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
       webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED);
  const std::string target = uri != nullptr ? uri : "";
  const NavigationVerdict verdict = decide_navigation(config, target, user_initiated);
  // New windows are never opened inside the app, even for its own pages.
  if (verdict == NavigationVerdict::kAllow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::kOpenExternally) {
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(target.c_str(), nullptr, &failure) == FALSE) {
      GErrorPtr owned(failure);
      g_warning("could not open %s in the system's default handler: %s", target.c_str(),
                owned ? owned->message : "unknown error");
    }
  } else if (verdict == NavigationVerdict::kRefuse) {
    g_message("refused navigation to %s: only the app's own pages load in its windows",
              target.c_str());
  }
  return TRUE;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, const config::AppConfig& config) {
  // GLib takes user data as a non-const gpointer; on_decide_policy only reads it back as const.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
  gpointer data = const_cast<config::AppConfig*>(&config);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), data);
}

}  // namespace zentrova::app
