#include "loopback/redirect.h"

#include "common/url.h"

namespace zentrova::loopback {

Result<LoopbackTarget> validate_redirect_uri(std::string_view redirect_uri) {
  auto parsed = url::parse(url::trim_unicode_whitespace(redirect_uri));
  if (!parsed) return error(ErrorCode::kInvalidArgs, "AUTH_REDIRECT_URL: " + parsed.error());
  const url::Url& uri = parsed.value();
  if (uri.scheme != "http")
    return error(ErrorCode::kInvalidArgs,
                 "Для loopback нужен http://127.0.0.1:PORT/... или http://localhost:PORT/...");
  if (uri.host.empty()) return error(ErrorCode::kInvalidArgs, "В redirect нужен host");
  if (uri.host != "localhost" && uri.host != "127.0.0.1")
    return error(ErrorCode::kInvalidArgs, "Loopback OAuth: только localhost или 127.0.0.1");
  // The parser drops a port equal to the scheme's default, so ":80" counts as no port. Port 0
  // would bind a port the kernel picks, which the browser's redirect could never reach.
  if (!uri.port || *uri.port == 0)
    return error(ErrorCode::kInvalidArgs, "Укажите порт, например http://localhost:8877/callback");

  LoopbackTarget target;
  target.port = *uri.port;
  target.origin = "http://" + uri.host + ":" + std::to_string(target.port);
  std::string_view path = uri.path;
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  target.expected_path = std::string(path);
  return target;
}

}  // namespace zentrova::loopback
