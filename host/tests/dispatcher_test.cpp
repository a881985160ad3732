/*
 * Sends JSON messages through a Dispatcher and checks the one answer that comes back. A message
 * names its command in "cmd" and its arguments in "args"; the dispatcher looks the command up in
 * the registry, holds the window and page against the grants, checks the arguments and runs the
 * handler, which answers through a Reply. The tests compare error texts and codes exactly, since
 * pages show the texts. Commands must be in the registry before a message is sent, so the fixture
 * adds two and a test may add more.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <optional>

#include "config/app_config.h"
#include "config/permissions.h"

namespace zentrova::bridge {
namespace {

// Pairs the app's real configuration with a small registry: one command whose permission set is
// granted and one whose set is not.
class DispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    config_ = config::build_app_config().value();
    ASSERT_TRUE(registry_
                    .add({.name = "echo",
                          .permission = std::string(config::permission::kDesktopCommands),
                          .args = {{.key = "text", .type = ArgType::kString}},
                          .handler =
                              [](const Json& args, const CommandContext& context, Reply reply) {
                                // Relies on the dispatcher having checked the arguments: reading
                                // an absent key from a const JSON object is undefined behaviour in
                                // nlohmann's library. The window label in the answer proves that
                                // the context reached the handler.
                                reply(Json{{"text", args["text"]}, {"from", context.window_label}});
                              }})
                    .ok());
    // The handler would answer null if it were run, so an error for this command shows that it was
    // stopped before.
    ASSERT_TRUE(registry_
                    .add({.name = "ungranted",
                          .permission = "some-set:default",
                          .handler = [](const Json&, const CommandContext&,
                                        Reply reply) { reply(Json(nullptr)); }})
                    .ok());
  }

  // Dispatches and returns the one answer (all handlers here answer at once).
  Result<Json> call(const Json& message, CommandContext context = main_page()) {
    std::optional<Result<Json>> answer;
    int calls = 0;
    // The callback writes to local variables by reference, and the Dispatcher is a temporary that
    // ends with this statement. A handler that answered later would write to variables that are
    // gone, so call() suits only commands that answer at once.
    Dispatcher(registry_, config_).dispatch(message, context, [&](Result<Json> result) {
      ++calls;
      answer.emplace(std::move(result));
    });
    EXPECT_EQ(calls, 1);
    // With no answer at all, the test gets an error to report instead of reading an empty
    // optional.
    return answer.value_or(error("no answer"));
  }

  // Static because it serves as the default argument of call(), and a default argument cannot use
  // the object.
  static CommandContext main_page() {
    return {.window_label = "main", .page_url = "zentrova-app://localhost/index.html"};
  }

  config::AppConfig config_;
  CommandRegistry registry_;
};

// The permission set of echo is granted to both the main and the splash window, each with its own
// page on the app's origin.
TEST_F(DispatcherTest, RunsAGrantedCommandWithItsArguments) {
  Result<Json> answer = call(Json::parse(R"({"cmd":"echo","args":{"text":"hi"}})"));
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), Json::parse(R"({"text":"hi","from":"main"})"));
  CommandContext splash{.window_label = "splashscreen",
                        .page_url = "zentrova-app://localhost/splash.html"};
  EXPECT_TRUE(call(Json::parse(R"({"cmd":"echo","args":{"text":"x"}})"), splash).ok());
}

TEST_F(DispatcherTest, RefusesWithTheTextsThePageShowsAndTheirCodes) {
  const Json echo = Json::parse(R"({"cmd":"echo","args":{"text":"hi"}})");
  struct Case {
    const char* what;
    Json message;
    CommandContext context;
    const char* expected;
    ErrorCode code;
  };
  // An unknown name gives kNotFound, while a known command that is refused gives kNotPermitted.
  // The look-alike origin starts with the whole of the app's origin, so comparing only the
  // beginning would let it in. A message without "args" is treated like one with an empty object:
  // both report the missing key.
  const Case cases[] = {
      {"unknown command", Json::parse(R"({"cmd":"nope"})"), main_page(), "Command nope not found",
       ErrorCode::kNotFound},
      {"set not granted", Json::parse(R"({"cmd":"ungranted"})"), main_page(),
       "Command ungranted not allowed by ACL", ErrorCode::kNotPermitted},
      {"window of another label",
       echo,
       {.window_label = "other", .page_url = "zentrova-app://localhost/index.html"},
       "Command echo not allowed by ACL",
       ErrorCode::kNotPermitted},
      {"remote page",
       echo,
       {.window_label = "main", .page_url = "https://example.com/"},
       "Command echo not allowed by ACL",
       ErrorCode::kNotPermitted},
      {"look-alike origin",
       echo,
       {.window_label = "main", .page_url = "zentrova-app://localhost.example.com/"},
       "Command echo not allowed by ACL",
       ErrorCode::kNotPermitted},
      {"missing key", Json::parse(R"({"cmd":"echo","args":{}})"), main_page(),
       "command echo missing required key text", ErrorCode::kInvalidArgs},
      {"no args at all", Json::parse(R"({"cmd":"echo"})"), main_page(),
       "command echo missing required key text", ErrorCode::kInvalidArgs},
      {"wrong type", Json::parse(R"({"cmd":"echo","args":{"text":1}})"), main_page(),
       "invalid args `text` for command `echo`: invalid type: integer `1`, expected a string",
       ErrorCode::kInvalidArgs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Json> answer = call(c.message, c.context);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.expected);
    // Compares the names of the codes so that a failure prints words.
    EXPECT_EQ(error_code_name(answer.failure().code), error_code_name(c.code));
  }
}

// Each text is valid JSON, so parsing succeeds and it is the dispatcher that must refuse the
// shape. An empty command name counts as malformed, not as an unknown command.
TEST_F(DispatcherTest, RefusesMalformedMessagesWithoutCrashing) {
  for (const char* text :
       {"null", "42", R"("echo")", "[]", "{}", R"({"cmd":""})", R"({"cmd":5})", R"({"args":{}})"}) {
    SCOPED_TRACE(text);
    Result<Json> answer = call(Json::parse(text));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(),
              "malformed host message: expected an object with a command name in \"cmd\"");
    EXPECT_EQ(answer.failure().code, ErrorCode::kInvalidArgs);
  }
}

TEST_F(DispatcherTest, AHandlerAnswersOnceAndAThrowingOneStillAnswers) {
  // The second reply must be dropped: call() counts the answers and fails at 2, and the value kept
  // must be the first, 1.
  ASSERT_TRUE(registry_
                  .add({.name = "twice",
                        .permission = std::string(config::permission::kDesktopCommands),
                        .handler =
                            [](const Json&, const CommandContext&, const Reply& reply) {
                              reply(Json(1));
                              reply(Json(2));
                            }})
                  .ok());
  // Sent without arguments, so at() throws inside the handler. The dispatcher must turn that into
  // an error answer and not let it escape.
  ASSERT_TRUE(registry_
                  .add({.name = "throws",
                        .permission = std::string(config::permission::kDesktopCommands),
                        .handler = [](const Json& args, const CommandContext&,
                                      const Reply&) { (void)args.at("absent"); }})
                  .ok());
  // Neither answers nor keeps the reply, so the error has to come from the bridge itself;
  // otherwise the caller would wait for good.
  ASSERT_TRUE(registry_
                  .add({.name = "silent",
                        .permission = std::string(config::permission::kDesktopCommands),
                        .handler = [](const Json&, const CommandContext&, const Reply&) {}})
                  .ok());
  EXPECT_EQ(call(Json::parse(R"({"cmd":"twice"})")).value(), Json(1));
  Result<Json> thrown = call(Json::parse(R"({"cmd":"throws"})"));
  ASSERT_FALSE(thrown.ok());
  // rfind from position 0 tests the beginning only, because the rest of the text comes from the
  // exception.
  EXPECT_EQ(thrown.error().rfind("host command throws failed: ", 0), 0U);
  Result<Json> silent = call(Json::parse(R"({"cmd":"silent"})"));
  EXPECT_EQ(silent.error(), "host command silent ended without an answer");
}

}  // namespace
}  // namespace zentrova::bridge
