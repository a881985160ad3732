#pragma once

// The native HTTP client offered to the UI: requests run on one transfer thread (libcurl's multi
// interface, so many requests run at once and connections are reused), never on the main thread.
// Results are handed back through the `post` function given at construction (the main thread in
// the app). Only http: and https: URLs are fetched, redirects included.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace zentrova::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  /// Raw body bytes; absent sends none.
  std::optional<std::string> body;
  std::optional<long> connect_timeout_ms;
  /// 0 returns a redirect answer as it is; absent follows up to 20.
  std::optional<long> max_redirections;
};

struct HttpResponseHead {
  int status = 0;
  std::string status_text;
  /// The URL after redirects.
  std::string url;
  /// In arrival order, names in lower case.
  HeaderList headers;
};

struct BodyChunk {
  std::string bytes;
  /// True once the body has ended; `bytes` is then empty.
  bool done = false;
};

inline constexpr std::string_view kRequestCancelled = "Request cancelled";

/// Requests whose id has the form "group/name" belong to that group (the app uses the window's
/// label): at most this many of a group are open at once (started and not yet read to the end,
/// failed or cancelled); one more fails at once with a text that names the limit.
inline constexpr size_t kMaxTransfersPerGroup = 64;

/// The libcurl shared library the client loads with its first request (Debian's libcurl4).
inline constexpr std::string_view kCurlLibraryName = "libcurl.so.4";

/// What keeps a transfer from waiting forever on a server or a network that went quiet.
struct TransferLimits {
  /// A transfer that moves fewer than `low_speed_bytes` per second for `low_speed_time` (waiting
  /// for the answer included; a transfer paused because nobody reads its body excluded) ends with
  /// an error that says so.
  long low_speed_bytes = 1;
  std::chrono::seconds low_speed_time{60};
  /// TCP keep-alive on every connection: the first probe after this much silence, then one every
  /// `keepalive_interval`, so that a peer that vanished is noticed on idle and waiting connections.
  std::chrono::seconds keepalive_idle{60};
  std::chrono::seconds keepalive_interval{15};
};

/// Refuses every URL that is not http: or https:, with a text that says so.
Result<void> check_http_scope(std::string_view url);

class HttpClient {
 public:
  using Post = std::function<void(std::function<void()>)>;

  /// Loads `library` (libcurl) and starts the transfer thread with the first call that needs
  /// them; when it cannot be loaded, every request fails with a text that says why.
  explicit HttpClient(Post post, std::string library = std::string(kCurlLibraryName),
                      TransferLimits limits = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpClient(HttpClient&&) = delete;
  HttpClient& operator=(HttpClient&&) = delete;
  /// Stops the transfer thread; unfinished requests fail with a text that says so.
  ~HttpClient();

  /// Starts `request` under `id` (chosen by the caller, so it can cancel before any answer).
  /// `done` receives the response head once the final response's headers are in; the body is then
  /// read with read_body(id). Errors: scope refusal, transport failure, "Request cancelled".
  void fetch(std::string id, HttpRequest request,
             std::function<void(Result<HttpResponseHead>)> done);

  /// Cancels `id` wherever it is: not started yet (it fails with "Request cancelled" when it
  /// arrives), waiting for its head, or while its body is read. Unknown or finished ids: nothing.
  void cancel(std::string id);

  /// Cancels every open request of `group` (see kMaxTransfersPerGroup), as cancel() does: the
  /// app calls it when a window's page goes away (reload, crash, closed window).
  void cancel_group(std::string group);

  /// The next chunk of `id`'s body, waiting until bytes arrive or the body ends. After the chunk
  /// marked done the request is forgotten.
  void read_body(std::string id, std::function<void(Result<BodyChunk>)> done);

 private:
  struct Engine;
  /// The started engine (see the constructor); an error when libcurl cannot be loaded.
  Result<Engine*> engine();

  Post post_;
  std::string library_;
  TransferLimits limits_;
  std::mutex engine_mutex_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace zentrova::net
