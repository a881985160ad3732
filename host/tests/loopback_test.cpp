// The OAuth loopback receiver: redirect URI validation, request-line decisions, and the real
// receiver on 127.0.0.1 sockets (answers byte for byte, one event, the port freed afterwards).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "loopback/receiver.h"
#include "loopback/redirect.h"
#include "loopback/request_line.h"
#include "loopback_test_support.h"

namespace zentrova::loopback {
namespace {

using namespace std::chrono_literals;
using test::EventRecorder;

const std::string kNeedHttp =
    "Для loopback нужен http://127.0.0.1:PORT/... или http://localhost:PORT/...";
const std::string kOnlyLoopback = "Loopback OAuth: только localhost или 127.0.0.1";
const std::string kNeedPort = "Укажите порт, например http://localhost:8877/callback";

TEST(RedirectUri, AcceptedFormsGivePortOriginAndExpectedPath) {
  struct Case {
    std::string uri;
    int port;
    std::string origin;
    std::string path;
  };
  const Case cases[] = {
      {"http://localhost:8877/callback", 8877, "http://localhost:8877", "/callback"},
      // Unicode white space around the URI is trimmed (tab, no-break space, ideographic space).
      {"\t http://localhost:8877/callback\xC2\xA0\n\xE3\x80\x80", 8877, "http://localhost:8877",
       "/callback"},
      // The host is normalised by the URL parser; trailing slashes leave the expected path.
      {"http://LOCALHOST:8877/callback///", 8877, "http://localhost:8877", "/callback"},
      {"http://127.1:9001/cb", 9001, "http://127.0.0.1:9001", "/cb"},
      {"http://127.0.0.1:9002/", 9002, "http://127.0.0.1:9002", ""},
      {"http://127.0.0.1:9003", 9003, "http://127.0.0.1:9003", ""},
      {"http://localhost:9004/a/../callback?x=1", 9004, "http://localhost:9004", "/callback"},
  };
  for (const auto& c : cases) {
    auto target = validate_redirect_uri(c.uri);
    ASSERT_TRUE(target.ok()) << c.uri << ": " << target.error();
    EXPECT_EQ(target.value().port, c.port) << c.uri;
    EXPECT_EQ(target.value().origin, c.origin) << c.uri;
    EXPECT_EQ(target.value().expected_path, c.path) << c.uri;
  }
}

TEST(RedirectUri, RejectionsCarryTheirTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://localhost:8877/callback", kNeedHttp},
      {"zentrova://oauth", kNeedHttp},
      {"mailto:someone@example.com", kNeedHttp},
      {"http://example.com:8877/callback", kOnlyLoopback},
      {"http://[::1]:8877/callback", kOnlyLoopback},
      {"http://127.0.0.2:8877/callback", kOnlyLoopback},
      {"http://localhost/callback", kNeedPort},
      {"http://localhost:80/callback", kNeedPort},
      // Port 0 would make the kernel pick a port that the redirect never reaches.
      {"http://127.0.0.1:0/callback", kNeedPort},
      {"http://localhost:000/callback", kNeedPort},
      {"not a url", "AUTH_REDIRECT_URL: relative URL without a base"},
      {"", "AUTH_REDIRECT_URL: relative URL without a base"},
      {"http://localhost:99999/callback", "AUTH_REDIRECT_URL: invalid port number"},
      {"http://localhost:88a/callback", "AUTH_REDIRECT_URL: invalid port number"},
      {"http://:8877/callback", "AUTH_REDIRECT_URL: empty host"},
      {"http://[::1/callback", "AUTH_REDIRECT_URL: invalid IPv6 address"},
      {"http://1.2.3.4.5:8877/", "AUTH_REDIRECT_URL: invalid IPv4 address"},
      {"http://local^host:8877/", "AUTH_REDIRECT_URL: invalid domain character"},
  };
  for (const auto& [uri, text] : cases) {
    auto target = validate_redirect_uri(uri);
    ASSERT_FALSE(target.ok()) << uri;
    EXPECT_EQ(target.error(), text) << uri;
  }
}

TEST(RequestLine, DecisionsFollowTheCallbackRules) {
  struct Case {
    std::string line;
    std::string expected_path;
    LineVerdict verdict;
  };
  // The pending state of every case is "xyz".
  const Case cases[] = {
      {"GET /callback?code=abc&state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kAccept},
      {"GET /callback/?state=xyz&code=1 HTTP/1.1\r\n", "/callback", LineVerdict::kAccept},
      {"GET /callback?error=access_denied&state=xyz HTTP/1.1\r\n", "/callback",
       LineVerdict::kAccept},
      {"GET /callback?code&state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kAccept},
      {"GET /?code=1&state=xyz HTTP/1.1\r\n", "", LineVerdict::kAccept},
      // The path is matched exactly, and the parameter by its name.
      {"GET /callback/extra?code=1&state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kNotFound},
      {"GET /callbackx?code=1&state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kNotFound},
      {"GET /other?code=1&state=xyz HTTP/1.1\r\n", "", LineVerdict::kNotFound},
      {"GET /cb/code=x HTTP/1.1\r\n", "/cb", LineVerdict::kNotFound},
      {"GET /favicon.ico HTTP/1.1\r\n", "/callback", LineVerdict::kNotFound},
      // The callback path with the pending state and neither parameter: the provider sent no
      // result.
      {"GET /callback?xcode=1&state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kIncomplete},
      {"GET /callback?state=xyz#code=1 HTTP/1.1\r\n", "/callback", LineVerdict::kIncomplete},
      {"GET /callback?state=xyz HTTP/1.1\n", "/callback", LineVerdict::kIncomplete},
      {"GET /callback/?state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kIncomplete},
      {"GET /cb/code=x?state=xyz HTTP/1.1\r\n", "/cb/code=x", LineVerdict::kIncomplete},
      // Nor does a line broken off before its version, or a receiver that takes any path.
      {"GET /callback?co", "/callback", LineVerdict::kNotFound},
      {"GET /callback?state=xyz HTTP", "/callback", LineVerdict::kNotFound},
      {"GET / HTTP/1.1\r\n", "", LineVerdict::kNotFound},
      {"GET /?state=xyz HTTP/1.1\r\n", "", LineVerdict::kNotFound},
      {"GET /favicon.ico HTTP/1.1\r\n", "", LineVerdict::kNotFound},
      // The method is not checked; only two parts are needed.
      {"BREW /callback?code=1&state=xyz", "/callback", LineVerdict::kAccept},
      {"  \t GET\t\t/callback?code=1&state=xyz  \r\n", "/callback", LineVerdict::kAccept},
      {"GET\r\n", "/callback", LineVerdict::kBadRequest},
      {"\r\n", "/callback", LineVerdict::kBadRequest},
      {"", "", LineVerdict::kBadRequest},
      // Unicode white space separates parts too (no-break space).
      {"GET\xC2\xA0/callback?code=1&state=xyz", "/callback", LineVerdict::kAccept},
      // A callback of another sign-in, or of nobody's: the state is missing, empty, different
      // (by one letter, by case, by a suffix), or only a later "state" parameter has it (the
      // page reads the first one).
      {"GET /callback?code=abc HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?error=x HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state= HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state=xyy HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state=XYZ HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state=xyz0 HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=abc&state=xy HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=1&state=evil&state=xyz HTTP/1.1\r\n", "/callback",
       LineVerdict::kWrongState},
      {"GET /callback?code=1&xstate=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=1#state=xyz HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=1&state=%78yz HTTP/1.1\r\n", "/callback", LineVerdict::kAccept},
      {"GET /callback?code=1&state=xyz%00 HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?code=1&state=xyz%zz HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /?code=1 HTTP/1.1\r\n", "", LineVerdict::kWrongState},
      // Without a result, a callback of another sign-in cannot end the wait either.
      {"GET /callback HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback? HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
      {"GET /callback?state=abc HTTP/1.1\r\n", "/callback", LineVerdict::kWrongState},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_request_line(c.line, c.expected_path, "xyz").verdict, c.verdict) << c.line;
  }
  EXPECT_EQ(
      classify_request_line("GET /callback?code=a%20b&state=xyz HTTP/1.1\r\n", "/callback", "xyz")
          .target,
      "/callback?code=a%20b&state=xyz");
  // The state is compared as a browser decodes form data: "+" is a space, "%2B" a plus.
  const std::pair<std::string, std::string> encodings[] = {
      {"a+b", "a b"}, {"a%20b", "a b"}, {"a%2Bb", "a+b"}, {"%D0%B6", "\xD0\xB6"}};
  for (const auto& [written, pending] : encodings) {
    EXPECT_EQ(classify_request_line("GET /cb?code=1&state=" + written + " HTTP/1.1", "/cb", pending)
                  .verdict,
              LineVerdict::kAccept)
        << written;
  }
  EXPECT_EQ(classify_request_line("GET /cb?code=1&state=a+b HTTP/1.1", "/cb", "a+b").verdict,
            LineVerdict::kWrongState);
  // A receiver without a pending state accepts nothing.
  EXPECT_EQ(classify_request_line("GET /cb?code=1&state= HTTP/1.1", "/cb", "").verdict,
            LineVerdict::kWrongState);
}

TEST(RequestLine, AnswersAreByteExact) {
  EXPECT_EQ(kBadRequestAnswer, "HTTP/1.1 400\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(kNotFoundAnswer, "HTTP/1.1 404\r\nConnection: close\r\n\r\n");
  auto head = [](std::string_view status, std::string_view page) {
    return std::string(status) + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + std::string(page);
  };
  EXPECT_EQ(accepted_answer(), head("HTTP/1.1 200 OK", done_page()));
  EXPECT_EQ(incomplete_answer(), head("HTTP/1.1 400 Bad Request", incomplete_page()));
}

TEST(DonePage, BothPagesAreSelfContainedRussianWithoutScript) {
  const std::pair<std::string_view, std::vector<const char*>> cases[] = {
      {done_page(), {"Готово", "Можно закрыть эту вкладку и вернуться в Zentrova.", "#26d07c"}},
      {incomplete_page(), {"Вход не завершён", "попробуйте войти снова"}},
  };
  for (const auto& [view, own] : cases) {
    std::string page(view);
    std::vector<const char*> needles = {"<!doctype html>",
                                        "<html lang=\"ru\">",
                                        "<title>Zentrova</title>",
                                        "name=\"viewport\"",
                                        "Вкладку можно закрыть",
                                        "prefers-color-scheme:dark",
                                        "prefers-reduced-motion:reduce",
                                        "user-select:none",
                                        "--accent:#",
                                        "</style>\n</head>\n<body>",
                                        "</html>"};
    needles.insert(needles.end(), own.begin(), own.end());
    for (const char* needle : needles) EXPECT_NE(page.find(needle), std::string::npos) << needle;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http://"), std::string::npos) << "nothing may be loaded from outside";
    EXPECT_EQ(page.find("https://"), std::string::npos) << "nothing may be loaded from outside";
  }
  EXPECT_EQ(done_page().find("Вход не завершён"), std::string::npos);
}

// The state of the sign-in the tests' receivers wait for.
constexpr std::string_view kState = "s1";

// A receiver started on a free port, with its events recorded.
struct Started {
  int port = 0;
  std::shared_ptr<EventRecorder> events = std::make_shared<EventRecorder>();
};

Started start(std::string path = "/callback", ReceiverOptions options = {}) {
  Started s;
  s.port = test::free_port();
  auto events = s.events;
  auto result = begin_loopback(
      "http://localhost:" + std::to_string(s.port) + path, kState,
      [events](std::string_view e, const nlohmann::json& p) { events->record(e, p); },
      std::move(options));
  EXPECT_TRUE(result.ok()) << result.error();
  return s;
}

TEST(LoopbackReceiver, DefaultRedirectUriDeliversTheCallbackAndTheDonePage) {
  if (!test::port_is_free(8877)) GTEST_SKIP() << "port 8877 is held by another program";
  auto events = std::make_shared<EventRecorder>();
  auto result = begin_loopback(
      "http://localhost:8877/callback", "xyz",
      [events](std::string_view e, const nlohmann::json& p) { events->record(e, p); });
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(test::port_is_free(8877));
  std::string answer = test::exchange(
      8877, "GET /callback?code=abc&state=xyz HTTP/1.1\r\nHost: localhost:8877\r\n\r\n");
  EXPECT_EQ(answer, accepted_answer());
  auto got = events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kCallbackEvent);
  EXPECT_EQ(got[0].second, "http://localhost:8877/callback?code=abc&state=xyz");
  EXPECT_TRUE(test::port_is_free(8877)) << "the port is released before the event goes out";
}

TEST(LoopbackReceiver, SideRequestsAreTurnedAwayUntilTheCallbackArrives) {
  Started s = start();
  EXPECT_EQ(test::exchange(s.port, "GET /favicon.ico HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_EQ(test::exchange(s.port, "GET /callbackx?code=1 HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_EQ(test::exchange(s.port, "NONSENSE\r\n"), kBadRequestAnswer);
  // A line that is not UTF-8, and a client that sends half a line and goes: no answer at all.
  EXPECT_EQ(test::exchange(s.port, "GET /callback?code=\xFF\xFE HTTP/1.1\r\n"), "");
  EXPECT_TRUE(s.events->events().empty());
  EXPECT_EQ(test::exchange(s.port, "GET /callback/code=1 HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_TRUE(s.events->events().empty());
  // Percent-encoding stays exactly as the browser sent it.
  EXPECT_EQ(test::exchange(s.port, "GET /callback?code=a%2Fb&state=s%31 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  auto got = s.events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second,
            "http://localhost:" + std::to_string(s.port) + "/callback?code=a%2Fb&state=s%31");
}

// Another local program (or a stale tab of an earlier attempt) cannot end the sign-in: callbacks
// without the pending state are answered 400 and the wait goes on, with or without a result,
// until the browser brings back the one the receiver waits for.
TEST(LoopbackReceiver, CallbacksOfAnotherSignInGet400AndTheWaitGoesOn) {
  Started s = start();
  for (const char* line :
       {"GET /callback?code=forged HTTP/1.1\r\n\r\n",
        "GET /callback?code=forged&state=s2 HTTP/1.1\r\n\r\n",
        "GET /callback?error=access_denied&state=S1 HTTP/1.1\r\n\r\n",
        "GET /callback?code=forged&state=evil&state=s1 HTTP/1.1\r\n\r\n",
        "GET /callback HTTP/1.1\r\n\r\n", "GET /callback?state=s2 HTTP/1.1\n\n"}) {
    EXPECT_EQ(test::exchange(s.port, line), kBadRequestAnswer) << line;
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(s.events->events().empty()) << "no other callback may end the wait";
  EXPECT_FALSE(test::port_is_free(s.port));
  EXPECT_EQ(test::exchange(s.port, "GET /callback?code=real&state=s1 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  auto got = s.events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kCallbackEvent);
  EXPECT_EQ(got[0].second,
            "http://localhost:" + std::to_string(s.port) + "/callback?code=real&state=s1");
}

TEST(LoopbackReceiver, ASignInWithoutItsStateIsRefused) {
  const int port = test::free_port();
  auto begun = begin_loopback("http://127.0.0.1:" + std::to_string(port) + "/callback", "",
                              [](std::string_view, const nlohmann::json&) {});
  ASSERT_FALSE(begun.ok());
  EXPECT_EQ(begun.error(), kNoStateText);
  EXPECT_TRUE(test::port_is_free(port));
}

// Connections that say nothing, or half a line, do not hold the browser's redirect back: the
// receiver serves several at once, and when more come than it keeps, the oldest give way. Their
// read limit is far beyond the test's wait, so only serving at once lets the browser through.
TEST(LoopbackReceiver, SilentConnectionsDoNotHoldTheRedirectBack) {
  Started s = start("/callback", ReceiverOptions{.read_limit = 120s, .max_connections = 8});
  std::vector<int> holders;
  for (int i = 0; i < 20; ++i) {
    int fd = test::connect_loopback(s.port);
    ASSERT_GE(fd, 0);
    if (i % 2 == 1) ::send(fd, "GET /callb", 10, MSG_NOSIGNAL);
    holders.push_back(fd);
  }
  std::this_thread::sleep_for(200ms);
  for (int round = 0; round < 2; ++round) {
    // A side request of the browser first, then its redirect.
    const std::string line = round == 0 ? "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n"
                                        : "GET /callback?code=1&state=s1 HTTP/1.1\r\n\r\n";
    EXPECT_EQ(test::exchange(s.port, line),
              round == 0 ? std::string(kNotFoundAnswer) : accepted_answer());
  }
  EXPECT_EQ(s.events->wait_for(1).size(), 1u);
  for (int fd : holders) ::close(fd);
  EXPECT_TRUE(test::port_is_free(s.port));
}

TEST(LoopbackReceiver, RootPathAcceptsTheRootCallbackAndAnErrorResponse) {
  Started s = start("/");
  EXPECT_EQ(test::exchange(s.port, "GET /anything HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_EQ(test::exchange(s.port, "GET /x?error=access_denied HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_EQ(test::exchange(s.port, "GET /?error=access_denied&state=s1 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  auto got = s.events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second,
            "http://localhost:" + std::to_string(s.port) + "/?error=access_denied&state=s1");
}

TEST(LoopbackReceiver, ReturnWithoutResultEndsTheWaitWithItsPage) {
  Started s = start();
  // Side requests still leave it waiting; the callback path of this sign-in without code or error
  // ends it.
  EXPECT_EQ(test::exchange(s.port, "GET /favicon.ico HTTP/1.1\r\n\r\n"), kNotFoundAnswer);
  EXPECT_EQ(test::exchange(s.port, "GET /callback?state=s1 HTTP/1.1\r\n\r\n"), incomplete_answer());
  auto got = s.events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kErrorEvent);
  EXPECT_EQ(got[0].second, kIncompleteText);
  EXPECT_TRUE(test::port_is_free(s.port));
}

// Receivers of earlier tests end just after their event goes out; counts taken before they have
// gone would drop under a test's feet. Waits (bounded) for them, then gives the count to start
// from.
size_t receivers_after_earlier_ones_end() {
  for (int i = 0; i < 250 && running_receivers() != 0; ++i) std::this_thread::sleep_for(20ms);
  return running_receivers();
}

// Hundreds of sign-in attempts from one window leave one receiver, not hundreds of listening
// threads; a replaced receiver ends without an event, even while a client holds it mid-read, and
// its thread is gone and its port free when the next attempt has begun. Another window's receiver
// is left alone.
TEST(LoopbackReceivers, ANewAttemptOfAWindowReplacesItsEarlierReceiver) {
  const size_t before = receivers_after_earlier_ones_end();
  LoopbackReceivers receivers;
  auto events = std::make_shared<EventRecorder>();
  auto emit = [events](std::string_view e, const nlohmann::json& p) { events->record(e, p); };
  auto uri = [](int port) { return "http://127.0.0.1:" + std::to_string(port) + "/callback"; };

  const int other_port = test::free_port();
  ASSERT_TRUE(receivers.begin("splashscreen", uri(other_port), kState, emit).ok());
  int last_port = 0;
  for (int i = 0; i < 300; ++i) {
    const int previous = last_port;
    last_port = test::free_port();
    auto started = receivers.begin("main", uri(last_port), kState, emit);
    ASSERT_TRUE(started.ok()) << i << ": " << started.error();
    ASSERT_EQ(running_receivers(), before + 2) << i;
    if (previous != 0) ASSERT_TRUE(test::port_is_free(previous)) << i;
  }

  // A client that connects and says nothing does not keep the receiver from being replaced, and
  // the same port can be taken again at once.
  int stalled = test::connect_loopback(last_port);
  ASSERT_GE(stalled, 0);
  std::this_thread::sleep_for(200ms);
  auto again = receivers.begin("main", uri(last_port), kState, emit);
  ASSERT_TRUE(again.ok()) << again.error();
  ::close(stalled);
  EXPECT_EQ(running_receivers(), before + 2);
  EXPECT_TRUE(events->events().empty()) << "replaced receivers end silently";

  EXPECT_EQ(test::exchange(last_port, "GET /callback?code=9&state=s1 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  EXPECT_EQ(test::exchange(other_port, "GET /callback?code=8&state=s1 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  auto got = events->wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  for (int i = 0; i < 50 && running_receivers() != before; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(running_receivers(), before);
}

// A cancelled sign-in ends its window's receiver at once: silent, thread gone and port free when
// end() returns, also while a client holds the receiver mid-read or mid-close. Ending again, or
// for a window without a receiver, changes nothing; the last owner ends what is left.
TEST(LoopbackReceivers, EndStopsTheWindowsReceiverAtOnce) {
  const size_t before = receivers_after_earlier_ones_end();
  auto events = std::make_shared<EventRecorder>();
  auto emit = [events](std::string_view e, const nlohmann::json& p) { events->record(e, p); };
  auto uri = [](int port) { return "http://127.0.0.1:" + std::to_string(port) + "/callback"; };
  const int main_port = test::free_port();
  const int other_port = test::free_port();
  {
    LoopbackReceivers receivers;
    ASSERT_TRUE(receivers.begin("main", uri(main_port), kState, emit).ok());
    ASSERT_TRUE(receivers.begin("splashscreen", uri(other_port), kState, emit).ok());
    receivers.end("nobody");
    EXPECT_EQ(running_receivers(), before + 2);

    // Held mid-read by a client that sent half a line: the read wakes on the stop signal.
    int stalled = test::connect_loopback(main_port);
    ASSERT_GE(stalled, 0);
    ::send(stalled, "GET /call", 9, MSG_NOSIGNAL);
    std::this_thread::sleep_for(100ms);
    receivers.end("main");
    EXPECT_EQ(running_receivers(), before + 1);
    EXPECT_TRUE(test::port_is_free(main_port));
    EXPECT_EQ(test::read_all(stalled, 5s), "") << "closed without an answer";
    ::close(stalled);
    receivers.end("main");
    EXPECT_FALSE(test::port_is_free(other_port)) << "another window's receiver is left alone";

    // A receiver that already ended with its event is ended again without harm.
    ASSERT_TRUE(receivers.begin("main", uri(main_port), kState, emit).ok());
    EXPECT_EQ(test::exchange(main_port, "GET /callback?code=1&state=s1 HTTP/1.1\r\n\r\n"),
              accepted_answer());
    ASSERT_EQ(events->wait_for(1).size(), 1u);
    receivers.end("main");
  }
  EXPECT_EQ(running_receivers(), before);
  EXPECT_TRUE(test::port_is_free(other_port));
  EXPECT_EQ(events->events().size(), 1u) << "only the completed sign-in spoke";
}

TEST(LoopbackReceiver, PortIsBusyWhileTheReceiverLivesAndFreeAfterwards) {
  Started s = start();
  std::string uri = "http://127.0.0.1:" + std::to_string(s.port) + "/callback";
  auto second = begin_loopback(uri, kState, [](std::string_view, const nlohmann::json&) {});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(),
            "Порт " + std::to_string(s.port) + " занят или недоступен: Address already in use");
  test::exchange(s.port, "GET /callback?code=1&state=s1 HTTP/1.1\r\n\r\n");
  ASSERT_EQ(s.events->wait_for(1).size(), 1u);
  EXPECT_TRUE(test::port_is_free(s.port));
  auto third = begin_loopback(
      uri, kState, [](std::string_view, const nlohmann::json&) {},
      ReceiverOptions{.wait_limit = 200ms});
  EXPECT_TRUE(third.ok()) << third.error();
}

TEST(LoopbackReceiver, PortIsFreeAtTheMomentEitherEventIsDelivered) {
  // The check runs inside the emitter, on the receiver's thread, while the event is delivered: a
  // sign-in retried in reaction to the event must find the port free, not only some time later.
  for (bool by_timeout : {false, true}) {
    SCOPED_TRACE(by_timeout ? "time-out" : "callback");
    int port = test::free_port();
    auto offset = std::make_shared<std::atomic<int64_t>>(0);
    ReceiverOptions options;
    options.now = [offset] {
      return std::chrono::steady_clock::now() + std::chrono::seconds(offset->load());
    };
    auto seen = std::make_shared<test::EventRecorder>();
    auto begun = begin_loopback(
        "http://localhost:" + std::to_string(port) + "/callback", kState,
        [seen, port](std::string_view event, const nlohmann::json&) {
          seen->record(event, test::port_is_free(port));
        },
        std::move(options));
    ASSERT_TRUE(begun.ok()) << begun.error();
    if (by_timeout) {
      // Ten minutes pass for the receiver, again and again in case its thread read the clock
      // only after the first jump (bounded).
      for (int i = 1; i <= 100 && seen->events().empty(); ++i) {
        offset->store(int64_t{601} * i);
        std::this_thread::sleep_for(100ms);
      }
    } else {
      EXPECT_EQ(test::exchange(port, "GET /callback?code=1&state=s1 HTTP/1.1\r\n\r\n"),
                accepted_answer());
    }
    auto got = seen->wait_for(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, by_timeout ? kErrorEvent : kCallbackEvent);
    EXPECT_EQ(got[0].second, true) << "the port was still taken when the event went out";
  }
}

TEST(LoopbackReceiver, DeadlineOnTheInjectedClockEndsWithTheTimeoutEvent) {
  auto offset = std::make_shared<std::atomic<int64_t>>(0);
  ReceiverOptions options;
  options.now = [offset] {
    return std::chrono::steady_clock::now() + std::chrono::seconds(offset->load());
  };
  Started s = start("/callback", options);
  std::this_thread::sleep_for(150ms);
  EXPECT_TRUE(s.events->events().empty()) << "ten minutes have not passed yet";
  offset->store(601);
  auto got = s.events->wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kErrorEvent);
  EXPECT_EQ(got[0].second, "Время ожидания входа истекло (10 мин)");
  EXPECT_TRUE(test::port_is_free(s.port));
}

TEST(LoopbackReceiver, SilentClientIsDroppedAfterTheReadLimit) {
  Started s = start("/callback", ReceiverOptions{.read_limit = 300ms});
  int silent = test::connect_loopback(s.port);
  ASSERT_GE(silent, 0);
  // Closed without an answer once its read limit has passed.
  EXPECT_EQ(test::read_all(silent, 5s), "");
  ::close(silent);
  EXPECT_EQ(test::exchange(s.port, "GET /callback?code=1&state=s1 HTTP/1.1\r\n\r\n"),
            accepted_answer());
  EXPECT_EQ(s.events->wait_for(1).size(), 1u);
}

TEST(LoopbackReceiver, LineWithoutLineFeedEndsAtEndOfStream) {
  Started s = start();
  int fd = test::connect_loopback(s.port);
  std::string line = "GET /callback?code=7&state=s1 HTTP/1.1";
  ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  EXPECT_EQ(test::read_all(fd), accepted_answer());
  ::close(fd);
  EXPECT_EQ(s.events->wait_for(1).at(0).second,
            "http://localhost:" + std::to_string(s.port) + "/callback?code=7&state=s1");
}

}  // namespace
}  // namespace zentrova::loopback
