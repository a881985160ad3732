#pragma once

// Validation of the sign-in redirect URI for the loopback receiver: which port to bind, the origin
// of the callback URL handed to the UI, and the path a callback must carry.

#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::loopback {

struct LoopbackTarget {
  int port = 0;
  /// "http://" + the normalised host ("localhost" or "127.0.0.1") + ":" + port.
  std::string origin;
  /// The URI's path without trailing "/"; empty means any path is accepted.
  std::string expected_path;
};

/// Trims Unicode white space from both ends, parses the URI and checks that it is an http URL on
/// localhost or 127.0.0.1 with an explicit, non-default port. Errors are the texts shown to the
/// user (Russian, fixed), or "AUTH_REDIRECT_URL: " followed by the URL parser's description.
Result<LoopbackTarget> validate_redirect_uri(std::string_view redirect_uri);

}  // namespace zentrova::loopback
