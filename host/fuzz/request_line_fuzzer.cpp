// libFuzzer target for what the loopback receiver does with bytes from the network: the UTF-8
// check and the request-line decision, plus the redirect URI validation and the URL parser.
// The first input byte picks the expected path; the rest is the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "loopback/redirect.h"
#include "loopback/request_line.h"
#include "loopback/url.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size == 0) return 0;
  static constexpr std::string_view kPaths[] = {"", "/callback", "/a/b", "/"};
  std::string_view expected = kPaths[data[0] % 4];
  std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  // The receiver only classifies lines that are valid UTF-8.
  if (url::is_valid_utf8(line)) {
    loopback::LineDecision decision = loopback::classify_request_line(line, expected);
    if (decision.verdict == loopback::LineVerdict::kAccept) {
      std::string_view target = decision.target;
      // The target is a piece of the line, carries the authorization response and the path rule.
      check(!target.empty());
      check(target.data() >= line.data() &&
            target.data() + target.size() <= line.data() + line.size());
      check(target.find("code=") != std::string_view::npos ||
            target.find("error=") != std::string_view::npos);
      if (!expected.empty()) {
        std::string_view path = target.substr(0, target.find('?'));
        check(path.starts_with(expected));
        check(path.size() == expected.size() || path[expected.size()] == '/');
      }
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
  if (parsed.ok() && url::is_special_scheme(parsed.value().scheme))
    check(!parsed.value().path.empty() && parsed.value().path.front() == '/');
  (void)url::trim_unicode_whitespace(line);
  return 0;
}
