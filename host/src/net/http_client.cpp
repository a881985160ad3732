// The HTTP client on libcurl's multi interface: one transfer thread owns every easy handle, API
// calls reach it through a command queue and curl_multi_wakeup. libcurl is loaded and the thread
// started with the first call that needs them, not at construction: the app builds the client at
// start, and most starts make no request through it for a while.

#include "net/http_client.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "common/url.h"
#include "net/curl_library.h"

namespace zentrova::net {
namespace {

// While no one reads a body, at most about this much is buffered before the transfer is paused:
// a page that starts many requests and reads none holds a bounded amount of memory.
constexpr size_t kPauseAbove = size_t{1024} * 1024;
constexpr size_t kMaxChunk = size_t{1024} * 1024;
constexpr long kDefaultMaxRedirections = 20;
// Cancellations of ids that have not arrived yet are remembered, up to this many.
constexpr size_t kMaxEarlyCancels = 1024;

// The group of an id "group/name" (a window's requests); ids without "/" belong to no group.
std::string_view group_of(std::string_view id) {
  size_t slash = id.find('/');
  return slash == std::string_view::npos ? std::string_view() : id.substr(0, slash);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The reason phrase of a status whose answer carried none (HTTP/2 has no reason phrases).
// libsoup (linked through WebKitGTK) knows the classic ones; the few it lacks are named here. An
// unknown status gets no phrase rather than libsoup's "Unknown Error".
std::string canonical_reason(int status) {
  static const std::map<int, std::string> missing_in_libsoup = {
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"}};
  if (auto it = missing_in_libsoup.find(status); it != missing_in_libsoup.end()) return it->second;
  if (status < 100 || status > 599) return "";
  const char* phrase = soup_status_get_phrase(static_cast<guint>(status));
  if (phrase == nullptr || g_str_equal(phrase, "Unknown Error")) return "";
  return phrase;
}

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

Result<void> check_http_scope(std::string_view url) {
  auto parsed = url::parse(url);
  if (!parsed)
    return error(ErrorCode::kInvalidArgs,
                 "Invalid URL " + std::string(url) + ": " + parsed.error());
  if (parsed.value().scheme != "http" && parsed.value().scheme != "https")
    return error(ErrorCode::kNotPermitted,
                 "URL not allowed: the HTTP client only fetches http: and https: URLs, not " +
                     parsed.value().scheme + ": (" + std::string(url) + ")");
  return {};
}

struct HttpClient::Engine {
  struct Transfer {
    // The word-sized and larger members first and the small ones last, so no padding sits
    // between them.
    Engine* engine = nullptr;
    std::string id;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    std::function<void(Result<HttpResponseHead>)> on_head;
    // The response being received: status line and headers are reset at every new status line
    // (redirects, 100 Continue).
    std::string status_text;
    HeaderList headers;
    std::string buffer;
    std::optional<Error> failure;
    std::function<void(Result<BodyChunk>)> pending_read;
    std::array<char, CURL_ERROR_SIZE> error_text{};
    int status = 0;
    bool in_multi = false;
    bool following = true;
    bool head_sent = false;
    bool finished = false;
    bool paused = false;
    // Set once the caller has heard the end (done, failure or cancellation): reaped next round.
    bool dead = false;
  };

  const CurlLibrary& curl;
  Post post;
  TransferLimits limits;
  CURLM* multi = nullptr;
  std::thread worker;
  std::mutex mutex;  // guards commands and stopping
  std::deque<std::function<void()>> commands;
  bool stopping = false;
  // Owned by the worker thread:
  std::map<std::string, std::unique_ptr<Transfer>, std::less<>> transfers;
  std::set<std::string, std::less<>> early_cancels;
  std::deque<std::string> early_cancel_order;
  // Ids whose body was cancelled with no read waiting, so a later read hears why.
  std::set<std::string, std::less<>> cancelled_bodies;
  std::deque<std::string> cancelled_body_order;

  static void remember(std::set<std::string, std::less<>>& set, std::deque<std::string>& order,
                       const std::string& id) {
    if (!set.insert(id).second) return;
    order.push_back(id);
    if (order.size() > kMaxEarlyCancels) {
      set.erase(order.front());
      order.pop_front();
    }
  }

  Engine(const CurlLibrary& library, Post post_fn, TransferLimits transfer_limits)
      : curl(library), post(std::move(post_fn)), limits(transfer_limits), multi(curl.multi_init()) {
    worker = std::thread([this] { run(); });
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  Engine(Engine&&) = delete;
  Engine& operator=(Engine&&) = delete;

  ~Engine() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl.multi_wakeup(multi);
    worker.join();
    curl.multi_cleanup(multi);
  }

  void enqueue(std::function<void()> command) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(command));
    }
    curl.multi_wakeup(multi);
  }

  void run() {
    while (true) {
      std::deque<std::function<void()>> batch;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        batch.swap(commands);
      }
      for (auto& command : batch) command();
      int running = 0;
      curl.multi_perform(multi, &running);
      collect_finished();
      reap();
      curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, transfer] : transfers) {
      if (!transfer->dead)
        fail(*transfer, error("The HTTP client stopped before the request finished"));
      release(*transfer);
    }
    transfers.clear();
  }

  // ---- commands (worker thread) ----

  void start(std::string id, HttpRequest request,
             std::function<void(Result<HttpResponseHead>)> done) {
    if (early_cancels.erase(id)) {
      post([done] { done(cancelled()); });
      return;
    }
    if (transfers.contains(id)) {
      post(
          [done, id] { done(error("An HTTP request with the id " + id + " is already running")); });
      return;
    }
    if (std::string_view group = group_of(id); !group.empty()) {
      auto open = std::count_if(transfers.begin(), transfers.end(), [group](const auto& entry) {
        return !entry.second->dead && group_of(entry.first) == group;
      });
      if (static_cast<size_t>(open) >= kMaxTransfersPerGroup) {
        post([done] {
          done(error("Too many HTTP requests are open in this window (the limit is " +
                     std::to_string(kMaxTransfersPerGroup) +
                     "); read their bodies to the end or cancel them first"));
        });
        return;
      }
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.engine = this;
    t.id = id;
    t.request = std::move(request);
    t.on_head = std::move(done);
    t.easy = curl.easy_init();
    if (!t.easy) {
      post([done = std::move(t.on_head)] {
        done(error("The HTTP client could not start a request"));
      });
      return;
    }
    configure(t);
    transfers.emplace(id, std::move(transfer));
    curl.multi_add_handle(multi, t.easy);
    t.in_multi = true;
  }

  void configure(Transfer& t) const {
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.error_text.data());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    long redirections = r.max_redirections.value_or(kDefaultMaxRedirections);
    t.following = redirections > 0;
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.following ? 1L : 0L);
    if (t.following) curl.easy_setopt(e, CURLOPT_MAXREDIRS, redirections);
    if (r.connect_timeout_ms) curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, *r.connect_timeout_ms);
    // Nothing waits forever on a server or a network that went quiet: too slow a transfer ends,
    // and keep-alive probes notice a peer that vanished without a word.
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
    curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
    curl.easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl.easy_setopt(e, CURLOPT_TCP_KEEPIDLE, static_cast<long>(limits.keepalive_idle.count()));
    curl.easy_setopt(e, CURLOPT_TCP_KEEPINTVL,
                     static_cast<long>(limits.keepalive_interval.count()));

    std::string method = r.method.empty() ? "GET" : r.method;
    for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (method == "HEAD") {
      curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || r.body) {
      if (method != "POST") curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (r.body || method == "POST") {
        const std::string& body = r.body ? *r.body : std::string();
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, r.body ? r.body->data() : "");
      }
    }
    bool has_content_type = false;
    for (const auto& [name, value] : r.headers) {
      if (lower(name) == "content-type") has_content_type = true;
      // "Name;" sends a header with an empty value; "Name:" alone would remove it.
      std::string line = name;
      line += value.empty() ? ";" : ": ";
      line += value;
      t.header_list = curl.slist_append(t.header_list, line.c_str());
    }
    // curl would add a form content type to bodies and wait for "100 Continue"; the page asked for
    // neither.
    if (!has_content_type) t.header_list = curl.slist_append(t.header_list, "Content-Type:");
    t.header_list = curl.slist_append(t.header_list, "Expect:");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list);
  }

  void cancel(const std::string& id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) {
      remember(early_cancels, early_cancel_order, id);
      return;
    }
    Transfer& t = *it->second;
    if (t.dead) return;
    if (t.in_multi) {
      curl.multi_remove_handle(multi, t.easy);
      t.in_multi = false;
    }
    t.buffer.clear();
    if (t.head_sent && !t.pending_read) remember(cancelled_bodies, cancelled_body_order, id);
    fail(t, cancelled());
    // After the head, a cancelled body is over even if no read is waiting.
    t.dead = true;
  }

  void cancel_group(std::string_view group) {
    std::vector<std::string> ids;
    for (const auto& [id, transfer] : transfers)
      if (!transfer->dead && group_of(id) == group) ids.push_back(id);
    for (const std::string& id : ids) cancel(id);
  }

  void read(const std::string& id, std::function<void(Result<BodyChunk>)> done) {
    auto it = transfers.find(id);
    if (it == transfers.end() || it->second->dead) {
      if (cancelled_bodies.erase(id)) {
        post([done] { done(cancelled()); });
        return;
      }
      post([done, id] {
        done(error(ErrorCode::kNotFound, "No HTTP response body is open under the id " + id));
      });
      return;
    }
    Transfer& t = *it->second;
    if (!t.head_sent) {
      post([done] { done(error("The response body cannot be read before the response arrived")); });
      return;
    }
    if (t.pending_read) {
      post([done] { done(error("The response body is already being read")); });
      return;
    }
    t.pending_read = std::move(done);
    serve_read(t);
  }

  // ---- progress (worker thread, also inside curl callbacks) ----

  void collect_finished() const {
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      if (!t) continue;
      // For CURLMSG_DONE, libcurl sets the result member of the message's union.
      CURLcode code = message->data.result;  // NOLINT(cppcoreguidelines-pro-type-union-access)
      curl.multi_remove_handle(multi, t->easy);
      t->in_multi = false;
      if (code == CURLE_OK) {
        t->finished = true;
        send_head(*t);
        serve_read(*t);
      } else {
        fail(*t, failure_of(*t, code));
      }
    }
  }

  // What went wrong, in words: libcurl's own text, except for a transfer ended by the low-speed
  // limit, whose text ("Operation too slow. Less than 1 bytes/sec ...") says less than ours. A time
  // limit that passed is told apart from the other failures of the transfer.
  [[nodiscard]] Error failure_of(const Transfer& t, CURLcode code) const {
    const std::string detail = t.error_text[0] ? t.error_text.data() : curl.easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT && detail.starts_with("Operation too slow")) {
      return error(ErrorCode::kTimedOut,
                   "HTTP request to " + t.request.url + " stalled: the server sent less than " +
                       std::to_string(limits.low_speed_bytes) + " byte(s) per second for " +
                       std::to_string(limits.low_speed_time.count()) +
                       " s, so the request was ended");
    }
    return error(code == CURLE_OPERATION_TIMEDOUT ? ErrorCode::kTimedOut : ErrorCode::kNetwork,
                 "HTTP request to " + t.request.url + " failed: " + detail);
  }

  static Error cancelled() { return error(ErrorCode::kCancelled, std::string(kRequestCancelled)); }

  // A failure before the head fails the fetch; after it, the (next) body read.
  void fail(Transfer& t, const Error& failure) const {
    t.failure = failure;
    t.finished = true;
    if (!t.head_sent) {
      t.head_sent = true;
      t.dead = true;
      auto done = std::move(t.on_head);
      post([done, failure] { done(failure); });
    } else {
      serve_read(t);
    }
  }

  void send_head(Transfer& t) const {
    if (t.head_sent) return;
    t.head_sent = true;
    HttpResponseHead head;
    long status = 0;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    head.status = static_cast<int>(status);
    head.status_text = (t.status == head.status && !t.status_text.empty())
                           ? t.status_text
                           : canonical_reason(head.status);
    char* effective = nullptr;
    curl.easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    head.url = effective ? effective : t.request.url;
    head.headers = t.headers;
    auto done = std::move(t.on_head);
    post([done, head = std::move(head)]() mutable { done(std::move(head)); });
  }

  // Answers a waiting body read if there is anything to say yet.
  void serve_read(Transfer& t) const {
    if (!t.pending_read) return;
    Result<BodyChunk> answer = BodyChunk{};
    if (t.failure) {
      answer = *t.failure;
      t.dead = true;
    } else if (!t.buffer.empty()) {
      size_t take = std::min(t.buffer.size(), kMaxChunk);
      answer = BodyChunk{t.buffer.substr(0, take), false};
      t.buffer.erase(0, take);
    } else if (t.finished) {
      answer = BodyChunk{"", true};
      t.dead = true;
    } else {
      return;  // keep waiting for bytes
    }
    auto done = std::move(t.pending_read);
    t.pending_read = nullptr;
    post([done, answer = std::move(answer)]() mutable { done(std::move(answer)); });
    // Resuming hands curl's held bytes to on_body at once, inside this call; the read is already
    // answered by then, so those bytes only fill the buffer for the next one.
    if (t.paused && t.in_multi && !t.dead && t.buffer.size() < kPauseAbove) {
      t.paused = false;
      curl.easy_pause(t.easy, CURLPAUSE_CONT);
    }
  }

  void reap() {
    for (auto it = transfers.begin(); it != transfers.end();) {
      if (it->second->dead) {
        release(*it->second);
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void release(Transfer& t) const {
    if (t.easy) {
      if (t.in_multi) curl.multi_remove_handle(multi, t.easy);
      curl.easy_cleanup(t.easy);
      t.easy = nullptr;
      t.in_multi = false;
    }
    if (t.header_list) {
      curl.slist_free_all(t.header_list);
      t.header_list = nullptr;
    }
  }

  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t total = size * count;
    std::string_view line(data, total);
    if (line.starts_with("HTTP/")) {
      t->headers.clear();
      t->status = 0;
      t->status_text.clear();
      size_t space = line.find(' ');
      std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
      size_t code_end = std::min(rest.find(' '), rest.size());
      for (char c : rest.substr(0, code_end))
        if (std::isdigit(static_cast<unsigned char>(c))) t->status = t->status * 10 + (c - '0');
      if (code_end < rest.size()) t->status_text = std::string(trim(rest.substr(code_end + 1)));
      return total;
    }
    std::string_view trimmed = trim(line);
    if (trimmed.empty()) {
      // End of one response's header block: the final head unless curl is about to follow a
      // redirect or this was an interim 1xx answer.
      bool interim = t->status >= 100 && t->status < 200;
      bool will_follow = t->following && is_followed_redirect(t->status) &&
                         std::any_of(t->headers.begin(), t->headers.end(),
                                     [](const auto& h) { return h.first == "location"; });
      if (!interim && !will_follow) t->engine->send_head(*t);
      return total;
    }
    size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) return total;
    t->headers.emplace_back(lower(trim(trimmed.substr(0, colon))),
                            std::string(trim(trimmed.substr(colon + 1))));
    return total;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->buffer.size() >= kPauseAbove && !t->pending_read) {
      t->paused = true;
      return CURL_WRITEFUNC_PAUSE;  // curl hands the same bytes again after the pause
    }
    t->engine->send_head(*t);
    t->buffer.append(data, size * count);
    t->engine->serve_read(*t);
    return size * count;
  }
};

HttpClient::HttpClient(Post post, std::string library, TransferLimits limits)
    : post_(std::move(post)), library_(std::move(library)), limits_(limits) {}

HttpClient::~HttpClient() = default;

Result<HttpClient::Engine*> HttpClient::engine() {
  std::lock_guard lock(engine_mutex_);
  if (!engine_) {
    auto curl = load_curl_library(library_);
    if (!curl) return error(curl.error());
    engine_ = std::make_unique<Engine>(*curl.value(), post_, limits_);
  }
  return engine_.get();
}

void HttpClient::fetch(std::string id, HttpRequest request,
                       std::function<void(Result<HttpResponseHead>)> done) {
  auto scope = check_http_scope(request.url);
  if (!scope) {
    post_([done, failure = scope.failure()] { done(failure); });
    return;
  }
  auto started = engine();
  if (!started) {
    post_([done, text = started.error()] { done(error(text)); });
    return;
  }
  Engine* engine = started.value();
  engine->enqueue(
      [engine, id = std::move(id), request = std::move(request), done = std::move(done)]() mutable {
        engine->start(std::move(id), std::move(request), std::move(done));
      });
}

void HttpClient::cancel(std::string id) {
  // Without libcurl no request runs, so there is nothing to cancel.
  auto started = engine();
  if (!started) return;
  Engine* engine = started.value();
  engine->enqueue([engine, id = std::move(id)] { engine->cancel(id); });
}

void HttpClient::cancel_group(std::string group) {
  Engine* engine = nullptr;
  {
    std::lock_guard lock(engine_mutex_);
    engine = engine_.get();
  }
  // Before the first request no group has any; a page that goes away starts nothing.
  if (engine == nullptr) return;
  engine->enqueue([engine, group = std::move(group)] { engine->cancel_group(group); });
}

void HttpClient::read_body(std::string id, std::function<void(Result<BodyChunk>)> done) {
  auto started = engine();
  if (!started) {
    post_([done, text = started.error()] { done(error(text)); });
    return;
  }
  Engine* engine = started.value();
  engine->enqueue([engine, id = std::move(id), done = std::move(done)]() mutable {
    engine->read(id, std::move(done));
  });
}

}  // namespace zentrova::net
