#pragma once

// One file of the embedded resources by its exact path, for what the platform draws itself (the
// window icon, the splash's logo before its page has drawn).

#include <memory>
#include <string>
#include <string_view>

namespace zentrova::resources {

/// The decoded bytes of the embedded file at `path` ("/desktop-app-icon.svg"); nullptr when the
/// table has no file of exactly that path or it cannot be decoded.
std::shared_ptr<const std::string> embedded_file(std::string_view path);

}  // namespace zentrova::resources
