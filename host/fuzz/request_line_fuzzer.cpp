// libFuzzer target for what the loopback receiver does with bytes from the network: the UTF-8
// check and the request-line decision, plus the redirect URI validation, the URL parser (whose
// output must read back unchanged and hold only what a host or port may hold) and its UTF-8
// helpers.
// The first input byte picks the expected path and the pending state; the rest is the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/url.h"
#include "loopback/redirect.h"
#include "loopback/request_line.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size == 0) return 0;
  static constexpr std::string_view kPaths[] = {"", "/callback", "/a/b", "/"};
  static constexpr std::string_view kStates[] = {"xyz", "a b+c", "1"};
  std::string_view expected = kPaths[data[0] % 4];
  std::string_view state = kStates[(data[0] / 4) % 3];
  std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  // The receiver only classifies lines that are valid UTF-8.
  if (url::is_valid_utf8(line)) {
    loopback::LineDecision decision = loopback::classify_request_line(line, expected, state);
    // Only a line that names the pending state can end the wait.
    if (decision.verdict == loopback::LineVerdict::kAccept ||
        decision.verdict == loopback::LineVerdict::kIncomplete)
      check(line.find("state=") != std::string_view::npos);
    if (decision.verdict == loopback::LineVerdict::kAccept) {
      std::string_view target = decision.target;
      // The target is a piece of the line, carries the authorization response and the path rule.
      check(!target.empty());
      check(target.data() >= line.data() &&
            target.data() + target.size() <= line.data() + line.size());
      // A query parameter named "code" or "error" (with or without a value).
      const size_t question = target.find('?');
      check(question != std::string_view::npos);
      check(target.find("code", question) != std::string_view::npos ||
            target.find("error", question) != std::string_view::npos);
      if (!expected.empty()) {
        std::string_view path = target.substr(0, target.find('?'));
        check(path.starts_with(expected));
        check(path.size() == expected.size() || path[expected.size()] == '/');
      }
    }
    // Only a named callback path can end the wait without a result, and only with a whole line.
    if (decision.verdict == loopback::LineVerdict::kIncomplete) {
      check(!expected.empty());
      check(line.find("HTTP/") != std::string_view::npos);
    }
  }

  // Validation never crashes, and what it accepts is a loopback http origin with a port.
  auto target = loopback::validate_redirect_uri(line);
  if (target.ok()) {
    check(target.value().port > 0 && target.value().port <= 65535 && target.value().port != 80);
    check(target.value().origin.starts_with("http://localhost:") ||
          target.value().origin.starts_with("http://127.0.0.1:"));
    check(target.value().expected_path.empty() || target.value().expected_path.front() == '/');
    check(target.value().expected_path.empty() || target.value().expected_path.back() != '/');
  }
  auto parsed = url::parse(line);
  if (parsed.ok()) {
    const url::Url& u = parsed.value();
    if (url::is_special_scheme(u.scheme)) check(!u.path.empty() && u.path.front() == '/');
    if (u.port) check(*u.port >= 0 && *u.port <= 65535);
    // A host is ASCII without white space, "/", "@" or "\\"; what follows "[" is an IPv6 text.
    for (char c : u.host) {
      auto byte = static_cast<unsigned char>(c);
      check(byte > 0x20 && byte < 0x7F && c != '/' && c != '@' && c != '\\' && c != '?' &&
            c != '#');
    }
    check(u.host.empty() || u.host.front() != '[' || u.host.back() == ']');
    // The serialized URL parses to the same URL.
    std::string text = url::serialize(u);
    auto again = url::parse(text);
    check(again.ok());
    check(again.value().scheme == u.scheme && again.value().host == u.host &&
          again.value().port == u.port && again.value().path == u.path &&
          again.value().query == u.query);
  }
  // The UTF-8 helpers agree with each other: valid text decodes code point by code point to its
  // end; the trimmed text is a piece of the line that neither starts nor ends with white space.
  if (url::is_valid_utf8(line)) {
    size_t pos = 0;
    while (pos < line.size()) check(url::decode_utf8(line, pos).has_value());
    check(pos == line.size());
    std::string_view trimmed = url::trim_unicode_whitespace(line);
    check(trimmed.data() >= line.data() &&
          trimmed.data() + trimmed.size() <= line.data() + line.size());
    check(url::is_valid_utf8(trimmed));
    if (!trimmed.empty()) {
      size_t first = 0;
      check(!url::is_unicode_whitespace(*url::decode_utf8(trimmed, first)));
    }
  } else {
    (void)url::trim_unicode_whitespace(line);
  }
  return 0;
}
