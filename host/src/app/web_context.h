#pragma once

// The web context shared by both web views: where web data is kept, the app scheme that serves
// the embedded resources, and (for end-to-end tests) the automation session.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

#include "common/gobject_ptr.h"
#include "config/app_config.h"
#include "resources/asset_server.h"

namespace zentrova::app {

struct WebContextOptions {
  std::filesystem::path data_dir;
  std::filesystem::path cache_dir;
  bool automation = false;
  /// Automation only: the web view a WebKitWebDriver session asks for. The first request (the
  /// session's start) gets the main view; later ones (new windows) get new views.
  std::function<WebKitWebView*(bool first)> automation_view;
};

/// `server` must outlive the context.
GObjectPtr<WebKitWebContext> create_web_context(const config::AppConfig& config,
                                                resources::AssetServer& server,
                                                WebContextOptions options);

}  // namespace zentrova::app
