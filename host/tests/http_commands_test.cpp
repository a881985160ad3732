// The http.* commands as a page reaches them: through the dispatcher (grant, argument checks) to
// the real client and a local server on 127.0.0.1. Integer arguments at their type edges, header
// injection in each of its forms, redirects to schemes the client does not fetch, and request ids
// that belong to the window that made them.

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "bridge/dispatcher.h"
#include "common/base64.h"
#include "common/main_thread.h"
#include "components/commands.h"
#include "config/app_config.h"
#include "http_test_server.h"

namespace zentrova::components {
namespace {

using bridge::CommandContext;
using bridge::Json;
using net::HttpClient;
using net::kRequestCancelled;

CommandContext page_of(const char* window) {
  return {.window_label = window,
          .page_url = std::string("zentrova-app://localhost/") +
                      (std::string_view(window) == "main" ? "index.html" : "splash.html")};
}

class HttpCommands : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(add_http_commands(registry_, client_, config_.http_scope).ok());
  }

  // Dispatches one invoke from `window` and runs the main loop until it is answered (bounded).
  Result<Json> invoke(const std::string& cmd, Json args, const char* window = "main") {
    std::optional<Result<Json>> answer;
    bridge::Dispatcher(registry_, config_)
        .dispatch(Json{{"cmd", cmd}, {"args", std::move(args)}}, page_of(window),
                  [&](Result<Json> result) { answer.emplace(std::move(result)); });
    for (int i = 0; i < 20000 && !answer; ++i) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return answer ? std::move(*answer) : Result<Json>(error("no answer within 20 s"));
  }

  // The whole body of `id` as `window` reads it.
  Result<std::string> body(const std::string& id, const char* window = "main") {
    std::string all;
    for (int chunks = 0; chunks < 10000; ++chunks) {
      auto chunk = invoke("http.read_body", Json{{"requestId", id}}, window);
      if (!chunk) return error(chunk.error());
      if (chunk.value().at("done").get<bool>()) return all;
      all += base64_decode(chunk.value().at("data").get<std::string>()).value();
    }
    return error("the body did not end");
  }

  config::AppConfig config_ = config::build_app_config().value();
  bridge::CommandRegistry registry_;
  std::shared_ptr<HttpClient> client_ = std::make_shared<HttpClient>(
      [](std::function<void()> task) { post_to_main_thread(std::move(task)); });
  test::HttpTestServer server_;
};

TEST_F(HttpCommands, IntegerArgumentsAreIntegersAndNothingThatLooksLikeOne) {
  struct Case {
    const char* what;
    Json value;
    const char* refusal;  // nullptr: accepted; the status shows how the value was read
    int status;
  };
  const Case cases[] = {
      {"absent (null)", nullptr, nullptr, 200},
      {"zero: the redirect itself", 0, nullptr, 302},
      {"one: just enough for one redirect", 1, nullptr, 200},
      {"fraction", 1.5, "invalid type: floating point `1.5`, expected an integer", 0},
      {"whole number written as a float", 1.0, "invalid type: floating point", 0},
      {"numeric string", "1", "invalid type: string \"1\", expected an integer", 0},
      {"boolean", true, "invalid type: boolean `true`, expected an integer", 0},
      {"negative", -1, "0 or more", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json args{{"requestId", "r"}, {"url", server_.url("/redirect/1")}};
    if (!c.value.is_null()) args["maxRedirections"] = c.value;
    auto head = invoke("http.fetch", args);
    if (c.refusal) {
      ASSERT_FALSE(head.ok());
      EXPECT_NE(head.error().find("invalid args `maxRedirections` for command `http.fetch`"),
                std::string::npos)
          << head.error();
      EXPECT_NE(head.error().find(c.refusal), std::string::npos) << head.error();
      continue;
    }
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(head.value().at("status"), c.status);
    ASSERT_TRUE(body("r").ok());
  }
  // One redirect too many for the limit fails instead of answering the redirect.
  auto over =
      invoke("http.fetch",
             Json{{"requestId", "r"}, {"url", server_.url("/redirect/2")}, {"maxRedirections", 1}});
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().find("redirect"), std::string::npos) << over.error();
}

TEST_F(HttpCommands, HeaderLineBreaksAndNulAreRefusedInEveryForm) {
  struct Case {
    const char* what;
    std::string name;
    std::string value;
    const char* refusal;
  };
  const Case cases[] = {
      {"CR LF in a value", "X-A", "1\r\nX-Injected: 2", "holds a line break or NUL"},
      {"lone LF in a value", "X-A", "1\nX-Injected: 2", "holds a line break or NUL"},
      {"lone CR in a value", "X-A", "1\rX-Injected: 2", "holds a line break or NUL"},
      {"NUL in a value", "X-A", std::string("1\0X-Injected: 2", 16), "holds a line break or NUL"},
      {"line break at the very end", "X-A", "1\n", "holds a line break or NUL"},
      {"lone LF in a name", "X-A\nX-Injected", "1", "is not a token"},
      {"lone CR in a name", "X-A\rX-Injected", "1", "is not a token"},
      {"NUL in a name", std::string("X-A\0B", 5), "1", "is not a token"},
      {"colon in a name", "X-A: 2\r\nX-B", "1", "is not a token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto head =
        invoke("http.fetch", Json{{"requestId", "h"},
                                  {"url", server_.url("/headers")},
                                  {"headers", Json::array({Json::array({c.name, c.value})})}});
    ASSERT_FALSE(head.ok());
    EXPECT_NE(head.error().find("invalid args `headers` for command `http.fetch`"),
              std::string::npos)
        << head.error();
    EXPECT_NE(head.error().find(c.refusal), std::string::npos) << head.error();
  }
  EXPECT_EQ(server_.connections_accepted(), 0) << "nothing refused may reach the network";
  // Tabs and inner spaces are ordinary header text and go out unchanged.
  auto head =
      invoke("http.fetch", Json{{"requestId", "h"},
                                {"url", server_.url("/headers")},
                                {"headers", Json::array({Json::array({"X-A", "a\tb c"})})}});
  ASSERT_TRUE(head.ok()) << head.error();
  auto echoed = body("h");
  ASSERT_TRUE(echoed.ok()) << echoed.error();
  EXPECT_NE(echoed.value().find("X-A: a\tb c\r\n"), std::string::npos) << echoed.value();
}

// A reason phrase or a header value is a string of bytes, not of UTF-8 text: each byte reaches
// the page as the one character of that code (as a browser's fetch shows it), so the page gets
// exactly what the server sent and can hold it, whatever the bytes.
TEST_F(HttpCommands, ReasonPhrasesAndHeaderValuesReachThePageByteForByte) {
  auto head = invoke("http.fetch", Json{{"requestId", "b"}, {"url", server_.url("/bytes")}});
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head.value().at("statusText"), "Caf\u00e9");
  std::map<std::string, std::string> headers;
  for (const auto& pair : head.value().at("headers"))
    headers[pair.at(0).get<std::string>()] = pair.at(1).get<std::string>();
  EXPECT_EQ(headers["x-latin1"], "caf\u00e9");
  EXPECT_EQ(headers["x-utf8"], "caf\u00c3\u00a9");
  EXPECT_EQ(headers["x-high"], "\u00ff\u00fe");
  // The answer is valid UTF-8 JSON as it stands: nothing is replaced on the way to the page.
  EXPECT_NO_THROW((void)head.value().dump());
  EXPECT_EQ(body("b").value(), "x");
}

TEST_F(HttpCommands, RedirectsToOtherSchemesAreNotFollowed) {
  for (std::string target :
       {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/file",
        std::string("file:///etc/passwd"), std::string("ftps://127.0.0.1/x")}) {
    SCOPED_TRACE(target);
    auto head =
        invoke("http.fetch", Json{{"requestId", "x"}, {"url", server_.url("/goto/" + target)}});
    ASSERT_FALSE(head.ok()) << "followed to " << head.value().dump();
    EXPECT_NE(head.error().find("failed"), std::string::npos) << head.error();
    // Refused by the client's redirect rule, not by a failed attempt to speak the protocol.
    std::string refusal = "Protocol \"" + target.substr(0, target.find(':')) + "\"";
    EXPECT_NE(head.error().find(refusal), std::string::npos) << head.error();
  }
  // Told not to follow, the same redirect is an answer the page can see.
  auto unfollowed = invoke("http.fetch", Json{{"requestId", "x"},
                                              {"url", server_.url("/goto/ftp://127.0.0.1/file")},
                                              {"maxRedirections", 0}});
  ASSERT_TRUE(unfollowed.ok()) << unfollowed.error();
  EXPECT_EQ(unfollowed.value().at("status"), 302);
}

TEST_F(HttpCommands, ARequestIdReachesOnlyTheRequestOfItsOwnWindow) {
  // The splash window cancels "r" before the main window even starts it, and again while it runs.
  EXPECT_EQ(invoke("http.cancel", Json{{"requestId", "r"}}, "splashscreen").value(), Json(nullptr));
  auto head = invoke("http.fetch", Json{{"requestId", "r"}, {"url", server_.url("/large/200000")}});
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(invoke("http.cancel", Json{{"requestId", "r"}}, "splashscreen").value(), Json(nullptr));
  // Nor can it read the body.
  auto foreign_read = invoke("http.read_body", Json{{"requestId", "r"}}, "splashscreen");
  ASSERT_FALSE(foreign_read.ok());
  EXPECT_NE(foreign_read.error().find("No HTTP response body is open"), std::string::npos)
      << foreign_read.error();
  auto whole = body("r");
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().size(), 200000u);

  // The owner's own cancel does stop its request, so the refusals above were not luck.
  ASSERT_TRUE(invoke("http.fetch", Json{{"requestId", "s"}, {"url", server_.url("/slow")}}).ok());
  EXPECT_EQ(invoke("http.cancel", Json{{"requestId", "s"}}).value(), Json(nullptr));
  auto cancelled = body("s");
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error(), kRequestCancelled);
}

TEST_F(HttpCommands, TheConfiguredScopeIsWhatFetchAllows) {
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "data:text/plain,x"}) {
    auto refused = invoke("http.fetch", Json{{"requestId", "f"}, {"url", url}});
    ASSERT_FALSE(refused.ok()) << url;
    EXPECT_NE(refused.error().find("only fetches http: and https: URLs"), std::string::npos)
        << refused.error();
  }
  // A narrower configuration is enforced as written.
  bridge::CommandRegistry narrow;
  ASSERT_TRUE(add_http_commands(narrow, client_, {"https://**"}).ok());
  std::optional<Result<Json>> answer;
  bridge::Dispatcher(narrow, config_)
      .dispatch(Json{{"cmd", "http.fetch"},
                     {"args", {{"requestId", "n"}, {"url", server_.url("/echo")}}}},
                page_of("main"), [&](Result<Json> result) { answer.emplace(std::move(result)); });
  for (int i = 0; i < 5000 && !answer; ++i) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->ok());
  EXPECT_NE(answer->error().find("only fetches https: URLs"), std::string::npos) << answer->error();
  EXPECT_EQ(server_.connections_accepted(), 0);
}

}  // namespace
}  // namespace zentrova::components
