// The native HTTP client against a local server on 127.0.0.1: status and headers, redirects and
// their limit, errors, a large body read in chunks, cancellation before and during a transfer,
// the scheme scope, many requests at once, connection reuse, and a libcurl that cannot be loaded.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "http_test_server.h"
#include "net/http_client.h"

namespace zentrova::net {
namespace {

using namespace std::chrono_literals;

// Runs the client's callbacks on the test thread, like the main loop does in the app.
class Loop {
 public:
  HttpClient::Post poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      ready_.notify_all();
    };
  }
  // Runs posted tasks until `done` holds (bounded).
  template <typename Predicate>
  bool run_until(Predicate done, std::chrono::milliseconds limit = 20s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

struct Fixture {
  explicit Fixture(TransferLimits limits = {})
      : client(loop.poster(), std::string(kCurlLibraryName), limits) {}

  Loop loop;
  HttpClient client;
  test::HttpTestServer server;
  int next_id = 0;

  Result<HttpResponseHead> fetch(HttpRequest request, const std::string& id = "") {
    std::optional<Result<HttpResponseHead>> result;
    client.fetch(id.empty() ? "r" + std::to_string(next_id++) : id, std::move(request),
                 [&](Result<HttpResponseHead> r) { result = std::move(r); });
    EXPECT_TRUE(loop.run_until([&] { return result.has_value(); }));
    return result ? std::move(*result) : Result<HttpResponseHead>(error("no answer"));
  }

  Result<BodyChunk> read(const std::string& id) {
    std::optional<Result<BodyChunk>> result;
    client.read_body(id, [&](Result<BodyChunk> r) { result = std::move(r); });
    EXPECT_TRUE(loop.run_until([&] { return result.has_value(); }));
    return result ? std::move(*result) : Result<BodyChunk>(error("no answer"));
  }

  // Reads the whole body of `id`; counts the chunks.
  Result<std::string> body(const std::string& id, int* chunks = nullptr) {
    std::string all;
    while (true) {
      auto chunk = read(id);
      if (!chunk) return error(chunk.error());
      if (chunk.value().done) return all;
      all += chunk.value().bytes;
      if (chunks) ++*chunks;
    }
  }

  HttpRequest get(const std::string& path) {
    HttpRequest r;
    r.url = server.url(path);
    return r;
  }
};

std::optional<std::string> header(const HttpResponseHead& head, const std::string& name) {
  for (const auto& [n, v] : head.headers)
    if (n == name) return v;
  return std::nullopt;
}

TEST(HttpClient, StatusReasonHeadersAndBodyOfAnAnswer) {
  Fixture f;
  HttpRequest request = f.get("/headers");
  request.headers = {{"X-Request-Thing", "abc"}, {"Accept", "text/plain"}};
  auto head = f.fetch(request, "h");
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head.value().status, 200);
  EXPECT_EQ(head.value().status_text, "OK");
  EXPECT_EQ(head.value().url, f.server.url("/headers"));
  EXPECT_EQ(header(head.value(), "x-mixed-case"), "Value With Spaces") << "names lower-cased";
  int multi = 0;
  for (const auto& [n, v] : head.value().headers) multi += n == "x-multi";
  EXPECT_EQ(multi, 2) << "repeated headers stay separate pairs";
  auto echoed = f.body("h");
  ASSERT_TRUE(echoed.ok()) << echoed.error();
  EXPECT_NE(echoed.value().find("X-Request-Thing: abc"), std::string::npos) << echoed.value();
  EXPECT_EQ(echoed.value().find("Expect:"), std::string::npos);
}

TEST(HttpClient, ErrorStatusesAreAnswersNotFailures) {
  Fixture f;
  auto head = f.fetch(f.get("/status/404"), "n");
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head.value().status, 404);
  EXPECT_EQ(head.value().status_text, "Not Found");
  EXPECT_EQ(f.body("n").value(), "status 404");
  auto custom = f.fetch(f.get("/status/503"), "c");
  EXPECT_EQ(custom.value().status_text, "Custom Reason") << "the server's own reason phrase";
}

TEST(HttpClient, AnswersWithoutAReasonPhraseGetTheStandardOne) {
  Fixture f;
  const std::pair<int, std::string> cases[] = {{201, "Created"},
                                               {413, "Request Entity Too Large"},
                                               {429, "Too Many Requests"},
                                               {431, "Request Header Fields Too Large"},
                                               {299, ""},
                                               {599, ""}};
  for (const auto& [status, phrase] : cases) {
    const std::string id = "r" + std::to_string(status);
    auto head = f.fetch(f.get("/status/" + std::to_string(status)), id);
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(head.value().status, status);
    EXPECT_EQ(head.value().status_text, phrase) << status;
    (void)f.body(id);
  }
}

TEST(HttpClient, MethodsAndBodiesAreSentAsGiven) {
  Fixture f;
  for (std::string method : {"POST", "PUT", "PATCH", "DELETE"}) {
    HttpRequest request = f.get("/echo");
    request.method = method;
    request.body = std::string("{\"a\":1}\0binary", 14);
    request.headers = {{"Content-Type", "application/json"}};
    auto head = f.fetch(request, method);
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(f.body(method).value(), method + "\n" + *request.body);
  }
}

TEST(HttpClient, RedirectsAreFollowedUpToTheLimit) {
  Fixture f;
  HttpRequest three = f.get("/redirect/3");
  three.max_redirections = 5;
  auto followed = f.fetch(three, "a");
  ASSERT_TRUE(followed.ok()) << followed.error();
  EXPECT_EQ(followed.value().status, 200);
  EXPECT_EQ(followed.value().url, f.server.url("/redirect/0")) << "the final URL";
  EXPECT_EQ(f.body("a").value(), "arrived");

  HttpRequest too_many = f.get("/redirect/4");
  too_many.max_redirections = 2;
  auto refused = f.fetch(too_many, "b");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("redirect"), std::string::npos) << refused.error();

  HttpRequest none = f.get("/redirect/1");
  none.max_redirections = 0;
  auto as_is = f.fetch(none, "c");
  ASSERT_TRUE(as_is.ok()) << as_is.error();
  EXPECT_EQ(as_is.value().status, 302);
  EXPECT_EQ(header(as_is.value(), "location"), "/redirect/0");
}

TEST(HttpClient, LargeBodyArrivesWholeInSeveralChunks) {
  Fixture f;
  const size_t size = 5 * 1024 * 1024 + 123;
  ASSERT_TRUE(f.fetch(f.get("/large/" + std::to_string(size)), "big").ok());
  int chunks = 0;
  auto body = f.body("big", &chunks);
  ASSERT_TRUE(body.ok()) << body.error();
  ASSERT_EQ(body.value().size(), size);
  for (size_t i = 0; i < size; i += 9973)
    ASSERT_EQ(body.value()[i], static_cast<char>('a' + (i * 7 + i / 1000) % 26)) << i;
  EXPECT_GT(chunks, 1);
  auto after = f.read("big");
  EXPECT_FALSE(after.ok()) << "the request is forgotten after its end";
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetched) {
  Fixture f;
  for (std::string url :
       {"ftp://127.0.0.1/file", "file:///etc/passwd", "gopher://x/", "zentrova://oauth"}) {
    HttpRequest request;
    request.url = url;
    auto refused = f.fetch(request);
    ASSERT_FALSE(refused.ok()) << url;
    EXPECT_NE(refused.error().find("only fetches http: and https: URLs"), std::string::npos)
        << refused.error();
  }
  HttpRequest bad;
  bad.url = "not a url";
  EXPECT_FALSE(f.fetch(bad).ok());
}

TEST(HttpClient, ConnectionFailureNamesTheUrl) {
  Fixture f;
  int closed_port = 0;
  {
    test::HttpTestServer gone;
    closed_port = gone.port();
  }
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/x";
  request.connect_timeout_ms = 2000;
  auto failed = f.fetch(request);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find(request.url), std::string::npos) << failed.error();
}

TEST(HttpClient, CancelledBeforeTheStartFailsWithRequestCancelled) {
  Fixture f;
  f.client.cancel("early");
  auto head = f.fetch(f.get("/status/200"), "early");
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error(), "Request cancelled");
}

TEST(HttpClient, CancelledDuringTheBodyStopsTheTransfer) {
  Fixture f;
  ASSERT_TRUE(f.fetch(f.get("/slow"), "slow").ok());
  auto first = f.read("slow");
  ASSERT_TRUE(first.ok());
  std::optional<Result<BodyChunk>> waiting;
  // A read waits for more bytes; the cancellation answers it.
  f.client.read_body("slow", [&](Result<BodyChunk> r) { waiting = std::move(r); });
  f.client.cancel("slow");
  ASSERT_TRUE(f.loop.run_until([&] { return waiting.has_value(); }));
  if (waiting->ok()) {
    // The bytes raced the cancellation; the next read hears it.
    auto next = f.read("slow");
    ASSERT_FALSE(next.ok());
    EXPECT_EQ(next.error(), "Request cancelled");
  } else {
    EXPECT_EQ(waiting->error(), "Request cancelled");
  }
  // The server sees the connection go away well before its 10 s body ends.
  for (int i = 0; i < 200 && f.server.slow_bodies_aborted() == 0; ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(f.server.slow_bodies_aborted(), 1);
}

TEST(HttpClient, CancelledBeforeTheHeadFailsTheFetch) {
  Fixture f;
  // Nothing answers on this socket: the connection is accepted by the kernel but never served.
  int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(silent, 4);
  socklen_t length = sizeof address;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  std::optional<Result<HttpResponseHead>> result;
  f.client.fetch("hang", request, [&](Result<HttpResponseHead> r) { result = std::move(r); });
  std::this_thread::sleep_for(100ms);
  f.client.cancel("hang");
  ASSERT_TRUE(f.loop.run_until([&] { return result.has_value(); }));
  ASSERT_FALSE(result->ok());
  EXPECT_EQ(result->error(), "Request cancelled");
  ::close(silent);
}

TEST(HttpClient, ManyConcurrentRequestsShareConnections) {
  Fixture f;
  // Sequential requests reuse one connection.
  for (int i = 0; i < 5; ++i) {
    std::string id = "seq" + std::to_string(i);
    ASSERT_TRUE(f.fetch(f.get("/status/200"), id).ok());
    ASSERT_TRUE(f.body(id).ok());
  }
  EXPECT_EQ(f.server.connections_accepted(), 1) << "keep-alive connection reused";

  // Fifty at once all complete with their own bodies.
  constexpr int kConcurrent = 50;
  std::vector<std::optional<Result<HttpResponseHead>>> heads(kConcurrent);
  for (int i = 0; i < kConcurrent; ++i) {
    f.client.fetch("c" + std::to_string(i), f.get("/status/" + std::to_string(200 + i % 3)),
                   [&heads, i](Result<HttpResponseHead> r) { heads[i] = std::move(r); });
  }
  ASSERT_TRUE(f.loop.run_until([&] {
    return std::all_of(heads.begin(), heads.end(), [](const auto& h) { return h.has_value(); });
  }));
  for (int i = 0; i < kConcurrent; ++i) {
    ASSERT_TRUE(heads[i]->ok()) << heads[i]->error();
    EXPECT_EQ(heads[i]->value().status, 200 + i % 3);
    EXPECT_EQ(f.body("c" + std::to_string(i)).value(), "status " + std::to_string(200 + i % 3));
  }
  EXPECT_LT(f.server.connections_accepted(), 1 + kConcurrent);
}

// Bodies far larger than the buffered window, read as fast as they come and read slowly (so the
// transfer pauses and resumes many times): each arrives whole and in order.
TEST(HttpClient, BodiesLargerThanTheBufferArriveWholeReadQuicklyOrSlowly) {
  Fixture f;
  struct Case {
    const char* name;
    size_t size;
    std::chrono::milliseconds pause_between_reads;
  };
  for (const Case& c :
       {Case{"quick", 20 * 1024 * 1024 + 7, 0ms}, Case{"slow", 12 * 1024 * 1024 + 1, 30ms}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(f.fetch(f.get("/stream/" + std::to_string(c.size)), c.name).ok());
    std::string all;
    while (true) {
      auto chunk = f.read(c.name);
      ASSERT_TRUE(chunk.ok()) << chunk.error();
      if (chunk.value().done) break;
      EXPECT_LE(chunk.value().bytes.size(), 1024U * 1024U);
      all += chunk.value().bytes;
      std::this_thread::sleep_for(c.pause_between_reads);
    }
    ASSERT_EQ(all.size(), c.size);
    for (size_t i = 0; i < all.size(); ++i)
      ASSERT_EQ(all[i], test::HttpTestServer::pattern_byte(i)) << "byte " << i;
  }
}

// A transfer that goes quiet ends, with a text that says so, whether it waits for its answer or
// for the rest of its body; one that keeps moving above the limit, however slowly, goes on, and so
// does one that only waits for its reader (paused, its buffer full).
TEST(HttpClient, ATransferThatGoesQuietEndsAndOneThatMovesGoesOn) {
  Fixture f(TransferLimits{.low_speed_bytes = 1, .low_speed_time = 2s});
  const std::string stalled = "stalled: the server sent less than 1 byte(s) per second for 2 s";

  auto quiet_head = f.fetch(f.get("/quiet/head"), "head");
  ASSERT_FALSE(quiet_head.ok());
  EXPECT_NE(quiet_head.error().find(f.server.url("/quiet/head") + " " + stalled), std::string::npos)
      << quiet_head.error();

  ASSERT_TRUE(f.fetch(f.get("/quiet/body"), "body").ok());
  auto quiet_body = f.body("body");
  ASSERT_FALSE(quiet_body.ok());
  EXPECT_NE(quiet_body.error().find(stalled), std::string::npos) << quiet_body.error();

  // Four bytes a second, for three seconds: slow, never quiet.
  ASSERT_TRUE(f.fetch(f.get("/trickle/12/250"), "trickle").ok());
  EXPECT_EQ(f.body("trickle").value(), std::string(12, 't'));

  // Unread for twice the limit: paused, not stalled.
  const size_t size = size_t{6} * 1024 * 1024;
  ASSERT_TRUE(f.fetch(f.get("/stream/" + std::to_string(size)), "unread").ok());
  std::this_thread::sleep_for(4s);
  auto whole = f.body("unread");
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().size(), size);
}

// The TCP timer the kernel runs for the connection from `local_port` to `remote_port` on
// 127.0.0.1, from /proc/net/tcp: 0 none, 1 retransmission, 2 keep-alive, 3 TIME_WAIT, 4 window
// probe; -1 when there is no such connection.
int tcp_timer(int local_port, int remote_port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  auto port_of = [](const std::string& address) {
    return std::stoi(address.substr(address.find(':') + 1), nullptr, 16);
  };
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer;
    fields >> slot >> local >> remote >> state >> queues >> timer;
    if (port_of(local) == local_port && port_of(remote) == remote_port)
      return std::stoi(timer.substr(0, timer.find(':')), nullptr, 16);
  }
  return -1;
}

// Every connection has TCP keep-alive on, so a server or a network that vanished without a word
// is noticed even while the transfer waits: the kernel runs the keep-alive timer of the client's
// socket while it waits for the answer.
TEST(HttpClient, ConnectionsKeepTcpKeepAliveOn) {
  Fixture f;
  std::optional<Result<HttpResponseHead>> head;
  f.client.fetch("waiting", f.get("/quiet/head"),
                 [&](Result<HttpResponseHead> r) { head = std::move(r); });
  int timer = -1;
  for (int i = 0; i < 100 && timer != 2; ++i) {
    std::this_thread::sleep_for(30ms);
    if (f.server.held_peer_port() != 0)
      timer = tcp_timer(f.server.held_peer_port(), f.server.port());
  }
  EXPECT_EQ(timer, 2) << "the client's socket runs no keep-alive timer";
  f.client.cancel("waiting");
  ASSERT_TRUE(f.loop.run_until([&] { return head.has_value(); }));
  EXPECT_FALSE(head->ok());
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

// A window that opens many large responses and reads none holds a bounded amount of memory, gets
// a clear refusal past the per-window limit, and gets its slots back when its requests end.
TEST(HttpClient, UnreadResponsesOfAWindowAreBoundedInNumberAndMemory) {
  Fixture f;
  const long before = resident_kib();
  const std::string large = "/stream/" + std::to_string(32 * 1024 * 1024);
  for (size_t i = 0; i < kMaxTransfersPerGroup; ++i) {
    auto head = f.fetch(f.get(large), "main/r" + std::to_string(i));
    ASSERT_TRUE(head.ok()) << i << ": " << head.error();
  }
  auto refused = f.fetch(f.get(large), "main/one-more");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("limit is " + std::to_string(kMaxTransfersPerGroup)),
            std::string::npos)
      << refused.error();
  EXPECT_TRUE(f.fetch(f.get("/status/200"), "other/r0").ok()) << "other windows are not affected";

  std::this_thread::sleep_for(1500ms);  // let every transfer fill its buffer and pause
  const long grown_mib = (resident_kib() - before) / 1024;
  std::printf("resident growth with %zu unread 32 MiB responses: %ld MiB\n", kMaxTransfersPerGroup,
              grown_mib);
  EXPECT_LT(grown_mib, 256) << "each unread response buffers about 1 MiB, not its whole body";

  // The window's page goes away: its requests end, reads hear why, and new requests fit again.
  f.client.cancel_group("main");
  auto after = f.read("main/r0");
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), "Request cancelled");
  auto again = f.fetch(f.get("/status/200"), "main/again");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(f.body("main/again").value(), "status 200");
  EXPECT_EQ(f.body("other/r0").value(), "status 200") << "cancel_group leaves other windows alone";
}

// Without a usable libcurl the client still answers: each request fails with a text that names the
// library and what is wrong with it, a body read hears the same, the scope check still comes
// first, and cancelling (one request, or a window's when its page goes away) does nothing.
TEST(HttpClient, ALibcurlThatCannotBeUsedFailsEveryRequestInWords) {
  struct Case {
    std::string library;
    std::string says;
  };
  for (const Case& c : {Case{"libzentrova-no-such-curl.so.4", "could not be loaded"},
                        // A library that loads but is not libcurl.
                        Case{"libz.so.1", "lacks the function curl_global_init"}}) {
    SCOPED_TRACE(c.library);
    Loop loop;
    HttpClient client{loop.poster(), c.library};
    client.cancel_group("main");
    client.cancel("main/early");

    std::optional<Result<HttpResponseHead>> head;
    HttpRequest request;
    request.url = "http://127.0.0.1:9/";
    client.fetch("main/r0", request, [&](Result<HttpResponseHead> r) { head = std::move(r); });
    ASSERT_TRUE(loop.run_until([&] { return head.has_value(); }));
    ASSERT_FALSE(head->ok());
    EXPECT_NE(head->error().find(c.library), std::string::npos) << head->error();
    EXPECT_NE(head->error().find(c.says), std::string::npos) << head->error();

    std::optional<Result<BodyChunk>> chunk;
    client.read_body("main/r0", [&](Result<BodyChunk> r) { chunk = std::move(r); });
    ASSERT_TRUE(loop.run_until([&] { return chunk.has_value(); }));
    ASSERT_FALSE(chunk->ok());
    EXPECT_EQ(chunk->error(), head->error());

    std::optional<Result<HttpResponseHead>> refused;
    request.url = "file:///etc/hostname";
    client.fetch("main/r1", request, [&](Result<HttpResponseHead> r) { refused = std::move(r); });
    ASSERT_TRUE(loop.run_until([&] { return refused.has_value(); }));
    ASSERT_FALSE(refused->ok());
    EXPECT_NE(refused->error().find("URL not allowed"), std::string::npos) << refused->error();
  }
}

}  // namespace
}  // namespace zentrova::net
