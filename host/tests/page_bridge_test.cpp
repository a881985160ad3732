#include "bridge/page_bridge.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/app_windows.h"
#include "config/app_config.h"
#include "config/permissions.h"

namespace zentrova::bridge {
namespace {

// Records how the page was answered.
class RecordingReply final : public platform::PageReply {
 public:
  void resolve_json(const std::string& json) override {
    ++calls;
    this->json = json;
  }
  void resolve_ok_text(const std::string& text) override {
    ++calls;
    this->text = text;
  }
  int calls = 0;
  std::optional<std::string> json;
  std::optional<std::string> text;
};

// Long plain-ASCII strings skip the JSON text; anything else, just below the length, with one
// byte outside ASCII, or an error, goes as the JSON envelope (broken UTF-8 mended).
TEST(PageReply, LongAsciiTextsGoAsStringValuesEverythingElseAsTheJsonEnvelope) {
  const std::string long_ascii(kLongTextBytes, 'A');
  const std::string just_below(kLongTextBytes - 1, 'A');
  const std::string long_other = std::string(kLongTextBytes - 2, 'A') + "\xC3\xA9";
  struct Case {
    const char* name;
    Result<Json> result;
    std::optional<std::string> json;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"short", Json("hi"), R"({"ok":true,"value":"hi"})", std::nullopt},
      {"long ascii", Json(long_ascii), std::nullopt, long_ascii},
      {"just below", Json(just_below), R"({"ok":true,"value":")" + just_below + "\"}",
       std::nullopt},
      {"long, not ascii", Json(long_other), R"({"ok":true,"value":")" + long_other + "\"}",
       std::nullopt},
      {"object", Json{{"a", 1}}, R"({"ok":true,"value":{"a":1}})", std::nullopt},
      {"error", error(ErrorCode::kNotFound, "Command x not found"),
       R"({"code":"not_found","error":"Command x not found","ok":false})", std::nullopt},
      {"broken utf-8", Json("a\xFF"), "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}", std::nullopt},
  };
  for (const Case& c : cases) {
    RecordingReply reply;
    send_reply(reply, c.result);
    EXPECT_EQ(reply.calls, 1) << c.name;
    EXPECT_EQ(reply.json, c.json) << c.name;
    EXPECT_EQ(reply.text, c.text) << c.name;
  }
}

// A page's message reaches the dispatcher with the window and page URL the engine tagged it
// with, and the answer comes back as the envelope; unreadable messages are refused as malformed.
TEST(PageBridge, DispatchesWithTheSendersWindowAndPage) {
  const config::AppConfig config = config::build_app_config().value();
  CommandRegistry registry;
  ASSERT_TRUE(registry
                  .add({.name = "whoami",
                        .permission = std::string(config::permission::kDesktopCommands),
                        .handler = [](const Json&, const CommandContext& context,
                                      const Reply& reply) { reply(Json(context.window_label)); }})
                  .ok());
  const Dispatcher dispatcher(registry, config);
  const PageBridge bridge(dispatcher, config);
  const std::string app_page = config.page_url("index.html");
  struct Case {
    platform::PageMessage message;
    std::string answer;
  };
  const Case cases[] = {
      {{"main", app_page, R"({"cmd":"whoami"})"}, R"({"ok":true,"value":"main"})"},
      {{"splashscreen", app_page, R"({"cmd":"whoami","args":null})"},
       R"({"ok":true,"value":"splashscreen"})"},
      {{"main", "https://example.com/", R"({"cmd":"whoami"})"},
       R"({"code":"not_permitted","error":"Command whoami not allowed by ACL","ok":false})"},
      {{"main", app_page, ""}, ""},
      {{"main", app_page, "{not json"}, ""},
  };
  for (const Case& c : cases) {
    auto reply = std::make_shared<RecordingReply>();
    bridge.on_message(c.message, reply);
    ASSERT_EQ(reply->calls, 1) << c.message.json;
    if (c.answer.empty()) {
      EXPECT_NE(reply->json->find("malformed host message"), std::string::npos) << *reply->json;
    } else {
      EXPECT_EQ(reply->json, c.answer) << c.message.json;
    }
  }
  EXPECT_NE(bridge.page_script().find("__zentrova_events_"), std::string::npos);
}

}  // namespace
}  // namespace zentrova::bridge

namespace zentrova::app {
namespace {

// What each window of the table is: the splash with its role and underlay, the main window with
// the test overrides, automation only on the views it drives.
TEST(WindowSpec, FollowsTheTableAndTheTestOverrides) {
  const config::AppConfig config = config::build_app_config().value();
  const config::WindowConfig& splash = *config.window(config::kSplashWindow);
  const config::WindowConfig& main = *config.window(config::kMainWindow);

  const platform::WebWindowSpec plain_splash = window_spec(splash, {});
  EXPECT_TRUE(plain_splash.splash);
  EXPECT_TRUE(plain_splash.splash_underlay);
  EXPECT_FALSE(plain_splash.automated);
  EXPECT_EQ(plain_splash.title, splash.title);
  const platform::WebWindowSpec plain_main = window_spec(main, {});
  EXPECT_FALSE(plain_main.splash);
  EXPECT_FALSE(plain_main.splash_underlay);
  // The window icon comes from the embedded table, as PNG files (rasterised by the build) at two
  // sizes, so no SVG is decoded at start.
  for (const platform::WebWindowSpec* spec : {&plain_splash, &plain_main}) {
    ASSERT_EQ(spec->icons.size(), 2U) << spec->label;
    for (const auto& icon : spec->icons) {
      ASSERT_TRUE(icon);
      EXPECT_TRUE(icon->starts_with("\x89PNG\r\n\x1a\n")) << spec->label;
    }
  }
  ASSERT_TRUE(plain_main.min_size.has_value());
  EXPECT_EQ(plain_main.min_size->width, main.min_size->width);
  EXPECT_EQ(window_page_url(config, main, {}), config.page_url(main.page));

  const WindowOptions automation{.automation = true,
                                 .main_page_override = "login.html",
                                 .main_min_width_override = 500,
                                 .on_main_closed = {}};
  const platform::WebWindowSpec driven_main = window_spec(main, automation);
  EXPECT_TRUE(driven_main.automated);
  EXPECT_TRUE(driven_main.developer_extras);
  EXPECT_EQ(driven_main.min_size->width, 500);
  EXPECT_EQ(driven_main.min_size->height, main.min_size->height);
  EXPECT_EQ(window_page_url(config, main, automation), config.page_url("login.html"));
  const platform::WebWindowSpec driven_splash = window_spec(splash, automation);
  EXPECT_FALSE(driven_splash.automated);
  EXPECT_EQ(window_page_url(config, splash, automation), config.page_url(splash.page));

  config::WindowConfig blank{.label = "automation-1", .page = "about:blank"};
  EXPECT_TRUE(window_spec(blank, automation).automated);
  EXPECT_EQ(window_page_url(config, blank, automation), "about:blank");
}

// The windows share one web process: the main window's page loads at once, whatever the
// table's order, the others later; every window loads exactly once. A table without a main
// window loads everything at once.
TEST(PageLoadPlan, MainWindowAtOnceTheOthersLater) {
  const config::AppConfig config = config::build_app_config().value();
  const std::string main(config::kMainWindow);
  struct Case {
    std::vector<config::WindowConfig> rows;
    std::vector<std::string> now;
    std::vector<std::string> later;
  };
  const std::vector<Case> cases = {
      {config.windows, {main}, {std::string(config::kSplashWindow)}},
      {{{.label = "a"}, {.label = main}, {.label = "b"}}, {main}, {"a", "b"}},
      {{{.label = main}}, {main}, {}},
      {{{.label = "a"}, {.label = "b"}}, {"a", "b"}, {}},
      {{}, {}, {}},
  };
  for (const Case& each : cases) {
    const PageLoadPlan plan = page_load_plan(each.rows);
    EXPECT_EQ(plan.now, each.now);
    EXPECT_EQ(plan.later, each.later);
  }
}

}  // namespace
}  // namespace zentrova::app
