#pragma once

// URL scopes of the configuration ("https://**", "mailto:*"): the HTTP client and the opener
// check every URL against the patterns the configuration lists, so changing the configuration
// changes what they allow.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace zentrova::components {

/// Whether `url`, parsed and normalised (scheme and host in lower case, default port dropped),
/// matches one of `patterns`. A pattern is literal text that may end in "*" or "**", either of
/// which matches any rest of the URL. `refusal` starts the error text ("the opener only opens");
/// the error goes on with the schemes the patterns allow and the URL.
Result<void> check_url_scope(const std::vector<std::string>& patterns, std::string_view url,
                             std::string_view refusal);

}  // namespace zentrova::components
