#pragma once

// Serves the embedded resources to the web views under the app scheme
// ("zentrova-app://localhost/..."): every answer carries its MIME type, HTML pages their
// content-security policy.

#include <webkit2/webkit2.h>

#include <string>

#include "resources/asset_server.h"

namespace zentrova::resources {

/// Registers `scheme` on `context`, answered by `server` (which must outlive the context).
void register_app_scheme(WebKitWebContext* context, const std::string& scheme, AssetServer& server);

}  // namespace zentrova::resources
