/*
 * Decides whether a URL may be used under a list of configured patterns. The URL is parsed and
 * serialized again first, so patterns are compared with its normalised form, and one match is
 * enough. Without a match, the schemes are collected from the patterns to tell the user what would
 * be accepted; an empty list refuses every URL.
 */
#include "components/url_scope.h"

#include <algorithm>

#include "common/url.h"

namespace zentrova::components {
namespace {

bool matches(std::string_view pattern, std::string_view text) {
  if (pattern.ends_with("**")) return text.starts_with(pattern.substr(0, pattern.size() - 2));
  if (pattern.ends_with('*')) return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return text == pattern;
}

// The schemes the patterns name ("mailto:"), in their order, each once.
std::vector<std::string> pattern_schemes(const std::vector<std::string>& patterns) {
  std::vector<std::string> schemes;
  for (const std::string& pattern : patterns) {
    // Keeps the colon: "mailto:*" gives "mailto:". A pattern without a colon gives an empty
    // string, as npos + 1 wraps to 0.
    std::string scheme = pattern.substr(0, pattern.find(':') + 1);
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end())
      schemes.push_back(scheme);
  }
  return schemes;
}

// "mailto:, tel:, http: and https:".
std::string listed(const std::vector<std::string>& schemes) {
  std::string text;
  for (size_t i = 0; i < schemes.size(); ++i) {
    if (i > 0) text += i + 1 == schemes.size() ? " and " : ", ";
    text += schemes[i];
  }
  return text.empty() ? "no" : text;
}

}  // namespace

Result<void> check_url_scope(const std::vector<std::string>& patterns, std::string_view url,
                             std::string_view refusal) {
  auto parsed = url::parse(url);
  if (!parsed)
    return error(ErrorCode::kInvalidArgs,
                 "Invalid URL " + std::string(url) + ": " + parsed.error());
  // Normalised, without user info or fragment: "HTTP://User@Host:80/a/../b#x" is "http://host/b".
  std::string text = url::serialize(parsed.value());
  for (const std::string& pattern : patterns)
    if (matches(pattern, text)) return {};
  auto schemes = pattern_schemes(patterns);
  std::string scheme = parsed.value().scheme + ":";
  bool scheme_listed = std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
  return error(ErrorCode::kNotPermitted, "URL not allowed: " + std::string(refusal) + " " +
                                             listed(schemes) + " URLs, not " +
                                             (scheme_listed ? "" : scheme + " (") +
                                             std::string(url) + (scheme_listed ? "" : ")"));
}

}  // namespace zentrova::components
