#pragma once

// Finds the inline scripts of an HTML page, whose digests the content-security policy must list.
// Shared by the build-time asset generator and its tests; it knows just enough HTML for pages we
// build ourselves (no comments or CDATA tricks).

#include <string>
#include <string_view>
#include <vector>

namespace zentrova::resources {

/// The text of every <script> element without a src attribute, in document order.
std::vector<std::string> inline_scripts(std::string_view html);

}  // namespace zentrova::resources
