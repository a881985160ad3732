#pragma once

// The app scheme on WebKitGTK: registered on a web context, each request answered by the portable
// handler.

#include <webkit2/webkit2.h>

#include <string>

#include "platform/app_scheme.h"

namespace zentrova::platform {

/// Registers `scheme` on `context` as secure and CORS-enabled, answered by `handler`.
void register_app_scheme(WebKitWebContext* context, const std::string& scheme,
                         SchemeHandler handler);

}  // namespace zentrova::platform
