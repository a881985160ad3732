#pragma once

// The web views never leave the app's own scheme. The page's message handler cannot tell a
// foreign frame from the page, so no foreign document may load in any frame; links meant for the
// outside world open in the system's default handler instead.

#include <string_view>

#include "config/app_config.h"
#include "platform/web_engine.h"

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

/// The engine's navigation hook: applies decide_navigation to a request and says whether the view
/// loads it. New windows never open inside the app, even for its own pages; a link for the outside
/// world goes to the system's default handler, and a refusal is logged.
bool handle_navigation(const config::AppConfig& config, const platform::NavigationRequest& request);

}  // namespace zentrova::app
