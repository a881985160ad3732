#pragma once

// Requests of the app's own URL scheme ("zentrova-app://localhost/..."): the platform's web engine
// receives them and hands each path to a handler of portable code (resources/app_scheme.h), which
// decides what answers it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace zentrova::platform {

/// A successful answer (status 200).
struct SchemeResponse {
  std::shared_ptr<const std::string> body;
  std::string content_type;
  /// Sent in this order, beside the content type the engine sets from `content_type`.
  std::vector<std::pair<std::string, std::string>> headers;
};

/// Answers one request of the app scheme by its path ("/index.html"); an error fails the load with
/// that text. Called on the main thread.
using SchemeHandler = std::function<Result<SchemeResponse>(std::string_view path)>;

}  // namespace zentrova::platform
