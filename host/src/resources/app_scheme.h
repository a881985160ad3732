#pragma once

// What the app scheme answers: the embedded file for a request path with its MIME type, no
// caching, and for HTML pages their content-security policy. The web engine of the platform
// carries the answer (platform/app_scheme.h).

#include <string_view>

#include "platform/app_scheme.h"
#include "resources/asset_server.h"

namespace zentrova::resources {

/// The answer to a request of `path`, or the reason there is none (also logged).
Result<platform::SchemeResponse> answer_app_request(const AssetServer& server,
                                                    std::string_view path);

}  // namespace zentrova::resources
