/*
 * Exercises notifications at three levels: checking the arguments, dispatching the command under
 * the window access rules, and delivery over a session bus. The argument test is a table of
 * inputs, each with the error text it must produce, if any. The command test puts a recording
 * notifier behind the dispatcher, so it needs no desktop. The bus test depends on the default GLib
 * main context being run by hand, so its waits go through one bounded polling helper.
 */
#include "components/notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "bridge/dispatcher.h"
#include "config/app_config.h"
#include "support/notification_server.h"  // NOLINT(misc-include-cleaner)

namespace zentrova::components {
namespace {

using Json = nlohmann::json;
using platform::make_notifier;

// The unit is a string because a Cyrillic letter takes two bytes in UTF-8 and would not fit in a
// char.
std::string repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

Json args(const std::string& title, const std::string& body, const std::string& path) {
  return Json{{"title", title}, {"body", body}, {"path", path}};
}

TEST(NotificationArgs, AcceptsTextsUpToTheirLimitsAndAppRoutesOnly) {
  struct Case {
    const char* what;
    Json args;
    const char* error_part;  // nullptr: accepted
  };
  // The encoded space (%20) is accepted here, while the raw space in the last row is refused.
  const std::string route = "/chat?agentId=a1&chatId=c%201";
  // Limits are tested in pairs, one on each side: "/" plus 2047 letters is 2048 bytes and passes,
  // one more letter fails.
  const Case cases[] = {
      {"a chat notification", args("Юрист", "Ответ готов", route), nullptr},
      {"empty body", args("Юрист", "", route), nullptr},
      // Limits count characters, not bytes: 200 Cyrillic letters are 400 bytes.
      {"title at 200 characters", args(repeat("ж", 200), "", route), nullptr},
      {"title at 201 characters", args(repeat("ж", 201), "", route), "longer than 200 characters"},
      {"body at 2000 characters", args("t", repeat("я", 2000), route), nullptr},
      {"body at 2001 characters", args("t", repeat("я", 2001), route), "longer than 2000"},
      {"empty title", args("", "b", route), "`title` for command `notification.show`: must not"},
      {"title not UTF-8", args("\xC3\x28", "b", route), "not valid UTF-8"},
      {"missing path", Json{{"title", "t"}, {"body", "b"}},
       "command notification.show missing required key path"},
      {"path of 2048 bytes", args("t", "b", "/" + repeat("a", 2047)), nullptr},
      {"path of 2049 bytes", args("t", "b", "/" + repeat("a", 2048)), "longer than 2048"},
      {"another host", args("t", "b", "//evil.example/chat"), "expected an app route"},
      {"absolute URL", args("t", "b", "https://evil.example/"), "expected an app route"},
      {"script URL", args("t", "b", "javascript:alert(1)"), "expected an app route"},
      {"line feed", args("t", "b", "/chat\nx"), "expected an app route"},
      {"carriage return", args("t", "b", "/chat\rx"), "expected an app route"},
      {"backslash", args("t", "b", "/\\evil.example"), "expected an app route"},
      {"space", args("t", "b", "/chat x"), "expected an app route"},
  };
  for (const Case& c : cases) {
    Result<Notification> parsed = parse_notification(c.args);
    if (c.error_part == nullptr) {
      EXPECT_TRUE(parsed.ok()) << c.what << ": " << (parsed.ok() ? "" : parsed.error());
    } else {
      // An unexpected success ends the whole test here, because the next check reads error(),
      // which needs a failed result.
      ASSERT_FALSE(parsed.ok()) << c.what;
      EXPECT_NE(parsed.error().find(c.error_part), std::string::npos)
          << c.what << ": " << parsed.error();
    }
  }
}

// Keeps each notification in call order and reports success, so an empty list shows that a command
// never reached the notifier.
class RecordingNotifier final : public Notifier {
 public:
  Result<void> show(const Notification& notification) override {
    shown.push_back(notification);
    return {};
  }
  std::vector<Notification> shown;
};

TEST(NotificationCommand, IsGrantedToTheMainWindowOnly) {
  config::AppConfig config = config::build_app_config().value();
  bridge::CommandRegistry registry;
  auto notifier = std::make_shared<RecordingNotifier>();
  ASSERT_TRUE(add_notification_commands(registry, notifier).ok());
  const Json message{{"cmd", "notification.show"}, {"args", args("Юрист", "Готово", "/chat")}};
  auto call = [&](const std::string& label, const std::string& page) {
    // Stays empty if the dispatcher never replies, which becomes the "no answer" error. The
    // callback writes to this local by reference, so the reply has to come before dispatch
    // returns.
    std::optional<Result<Json>> answer;
    bridge::Dispatcher(registry, config)
        .dispatch(message, {.window_label = label, .page_url = "zentrova-app://localhost/" + page},
                  [&](Result<Json> result) { answer.emplace(std::move(result)); });
    return answer.value_or(error("no answer"));
  };
  Result<Json> from_splash = call("splashscreen", "splash.html");
  ASSERT_FALSE(from_splash.ok());
  EXPECT_EQ(from_splash.error(), "Command notification.show not allowed by ACL");
  // The error text alone would not prove that the handler was not run.
  EXPECT_TRUE(notifier->shown.empty());

  Result<Json> from_main = call("main", "index.html");
  ASSERT_TRUE(from_main.ok()) << from_main.error();
  ASSERT_EQ(notifier->shown.size(), 1U);
  EXPECT_EQ(notifier->shown[0].path, "/chat");
}

// Runs the default main context until `done` or a generous deadline.
bool iterate_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // The iteration does not block, so the deadline is checked again even when no event comes; the
    // 5 ms sleep keeps an idle loop from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  }
  // Asked once more because the last iteration may have met the condition just as time ran out.
  // The predicate must therefore be repeatable.
  return done();
}

TEST(GioNotifier, ShowsOnTheSessionBusWithTheAppIconAndOpensThePathOnActivation) {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    GTEST_SKIP() << "no session bus (run inside scripts/test-session)";
  testing::NotificationServer server;
  // A reported failure also ends the wait, so a broken start shows its reason without using up the
  // 20 seconds.
  ASSERT_TRUE(iterate_until([&] { return server.ready() || !server.failure().empty(); }));
  ASSERT_TRUE(server.ready()) << server.failure();

  std::vector<std::string> opened;
  auto notifier = make_notifier("com.miravel.zentrova.tests",
                                [&](const std::string& path) { opened.push_back(path); });
  ASSERT_TRUE(notifier->show({"Юрист", "Ответ готов", "/chat?agentId=a1&chatId=c1"}).ok());
  ASSERT_TRUE(iterate_until([&] { return !server.notifications().empty(); }));
  const Json& shown = server.notifications().front();
  EXPECT_EQ(shown["summary"], "Юрист");
  EXPECT_EQ(shown["body"], "Ответ готов");
  EXPECT_EQ(shown["hints"].value("desktop-entry", ""), "com.miravel.zentrova.tests");
  // The icon may arrive as the direct argument or as a hint; joining both lets either one satisfy
  // the check.
  const std::string icon =
      shown["appIcon"].get<std::string>() + shown["hints"].value("image-path", "");
  EXPECT_NE(icon.find("com.miravel.zentrova.tests"), std::string::npos) << shown.dump();

  server.invoke_action(shown["id"].get<unsigned>(), "default");
  ASSERT_TRUE(iterate_until([&] { return !opened.empty(); }));
  // Comparing the whole list also catches a second activation or an altered query string.
  EXPECT_EQ(opened, std::vector<std::string>{"/chat?agentId=a1&chatId=c1"});
}

}  // namespace
}  // namespace zentrova::components
