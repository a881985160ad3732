#pragma once

// A small URL parser following the WHATWG URL rules for the parts the host needs: scheme, host
// (lower-cased, every IPv4 form written as four decimals, IPv6 in its shortest form, international
// names in Punycode), port (the scheme's default dropped), path (dot segments resolved,
// percent-encoded as a browser sends it) and query. User info and fragment are dropped. A
// non-special scheme without "/" after its ":" ("mailto:a@b") keeps the rest as an opaque path.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::url {

struct Url {
  /// Lower-case scheme without the ":" ("http").
  std::string scheme;
  /// Serialised host ("localhost", "127.0.0.1", "[::1]"); empty when the URL has none.
  std::string host;
  /// The explicit port; absent when none was written or it was the scheme's default.
  std::optional<int> port;
  /// Path as sent on the wire ("/callback"); for special schemes never empty.
  std::string path;
  /// Query without the "?"; absent when there is no "?".
  std::optional<std::string> query;
};

/// Parses an absolute URL. Errors carry the parser's description ("relative URL without a base",
/// "empty host", "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
/// "invalid domain character").
Result<Url> parse(std::string_view raw);

/// The URL as text: scheme, "//" host and port when it has a host (always for special schemes),
/// path and "?" query. Parsing the text again gives the same Url.
std::string serialize(const Url& url);

/// True for the schemes with an authority and a default port: http, https, ws, wss, ftp, file.
bool is_special_scheme(std::string_view scheme);

/// Removes Unicode white space (the White_Space property) from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

/// True when `c` (a code point) has the Unicode White_Space property.
bool is_unicode_whitespace(char32_t c);

/// Decodes one UTF-8 code point at `pos`, advancing it; returns nullopt on a malformed sequence.
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos);

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace zentrova::url
