#pragma once

// Editing content-security policies of the "directive source source; directive source" form.

#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

/// Appends `sources` to `directive` of `policy`; adds the directive at the end when it is absent.
std::string add_csp_sources(std::string policy, std::string_view directive,
                            const std::vector<std::string_view>& sources);

}  // namespace zentrova
