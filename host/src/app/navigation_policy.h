#pragma once

// The web views never leave the app's own scheme. The page's message handler cannot tell a
// foreign frame from the page, so no foreign document may load in any frame; links meant for the
// outside world open in the system's default handler instead.

#include <webkit2/webkit2.h>

#include <string_view>

#include "config/app_config.h"

namespace zentrova::app {

enum class NavigationVerdict {
  kAllow,
  kRefuse,
  /// Refused in the web view and opened by the system's default handler.
  kOpenExternally,
};

/// `user_initiated`: a link click or a new-window request made by the user.
NavigationVerdict decide_navigation(const config::AppConfig& config, std::string_view uri,
                                    bool user_initiated);

/// Applies decide_navigation to every navigation and new-window request of `view`.
/// `config` must outlive the view.
void install_navigation_policy(WebKitWebView* view, const config::AppConfig& config);

}  // namespace zentrova::app
