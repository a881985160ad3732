#pragma once

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks), used for bytes that
// cross the bridge as JSON text (HTTP bodies, protected values) and for keys kept as text.
// GLib's coder does the work; decoding is strict where GLib's is lenient.

#include <optional>
#include <string>
#include <string_view>

namespace zentrova {

std::string base64_encode(std::string_view bytes);

/// Decodes padded standard Base64; nullopt for any other character, a wrong length or padding.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace zentrova
