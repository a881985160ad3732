/*
 * Tests what the host accepts from outside: its command line and the addresses its views want to
 * open. A command line is checked for a deep link, which DeepLinks keeps as its current list and
 * emits as an event, and which a page can also fetch by command. The same arguments go through
 * parse_launch_options, which honours test switches only under --automation. The last tests cover
 * which navigations stay in the view, go to an outside program or are refused.
 */
#include "app/deep_links.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "app/launch_options.h"
#include "app/navigation_policy.h"

namespace zentrova::app {
namespace {

// Keeps the events in the order they were emitted. The name is copied into a string, because the
// view may point to text that is gone after the call.
class RecordingEmitter : public bridge::EventEmitter {
 public:
  void emit(std::string_view event, const bridge::Json& payload) override {
    events.emplace_back(std::string(event), payload);
  }
  std::vector<std::pair<std::string, bridge::Json>> events;
};

// The first entry of argv is the program, so a link must be the second and last one. The result is
// either that argument byte for byte or nothing.
TEST(DeepLinkRule, TakesExactlyOneUrlOfTheSchemeUnchanged) {
  const std::vector<std::string> schemes{"zentrova"};
  const std::string url = "zentrova://oauth?code=a%20b&state=xyz#frag";
  struct Case {
    std::vector<std::string> argv;
    std::optional<std::string> expected;
  };
  // The scheme matches in any case, yet the capitals come back unchanged, and %41 is not decoded.
  // In the case with a zero byte the length 17 is the 16 characters of the link plus that byte;
  // without a length the string would end before it and be a valid link.
  const Case cases[] = {
      {{"/usr/bin/zentrova", url}, url},
      {{"/usr/bin/zentrova", "ZENTROVA://oauth"}, "ZENTROVA://oauth"},
      {{"/usr/bin/zentrova"}, std::nullopt},
      {{}, std::nullopt},
      {{"/usr/bin/zentrova", url, url}, std::nullopt},
      {{"/usr/bin/zentrova", "--flag", url}, std::nullopt},
      {{"/usr/bin/zentrova", "https://example.com/"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrovax://oauth"}, std::nullopt},
      {{"/usr/bin/zentrova", "not a url"}, std::nullopt},
      {{"/usr/bin/zentrova", "/tmp/file.txt"}, std::nullopt},
      // What a lenient parser would repair is refused: the UI gets exactly what was checked.
      {{"/usr/bin/zentrova", "zentrova://a b"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova:%zz"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?code=1%"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?code=1\r\nX: y"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?code=1\n"}, std::nullopt},
      {{"/usr/bin/zentrova", "\tzentrova://oauth"}, std::nullopt},
      {{"/usr/bin/zentrova", std::string("zentrova://oauth\0x", 17)}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?\x7f"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?x=\xff"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?q=%41%e9"}, "zentrova://oauth?q=%41%e9"},
      // A percent escape cut short by the end of the text, and a whole one that ends it.
      {{"/usr/bin/zentrova", "zentrova://oauth?code=%4"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?code=%4f"}, "zentrova://oauth?code=%4f"},
      // The first and last printable characters around the refused ones.
      {{"/usr/bin/zentrova", "zentrova://oauth?\x1f"}, std::nullopt},
      {{"/usr/bin/zentrova", "zentrova://oauth?a=!~"}, "zentrova://oauth?a=!~"},
  };
  for (const Case& c : cases) {
    // One case has an empty argv, so the message must check the size before it reads argv[1].
    EXPECT_EQ(deep_link_from_args(c.argv, schemes), c.expected)
        << (c.argv.size() > 1 ? c.argv[1] : "(none)");
  }
}

// Here the rule returns an error text instead of an empty optional. The tests look for a part of
// it, so the words around it may change. For {"z", "a", "b"} the text counts 2 arguments, which
// leaves out the program name.
TEST(DeepLinkRule, SaysWhyALinkWasDropped) {
  const std::vector<std::string> schemes{"zentrova"};
  struct Case {
    std::vector<std::string> argv;
    std::string reason;
  };
  // The last case has no refused character and the right scheme, but its bracket is never closed,
  // so it fails only as a URL.
  const Case cases[] = {
      {{"z", "a", "b"}, "must be the only argument, and there are 2"},
      {{"z", "zentrova://a b"}, "space or a control character"},
      {{"z", "zentrova:%zz"}, "percent escape"},
      {{"z", "https://x/"}, "scheme https: is not one of the app's"},
      {{"z", "zentrova://[::1"}, "is not a URL"},
  };
  for (const Case& c : cases) {
    auto link = deep_link_from_command_line(c.argv, schemes);
    ASSERT_FALSE(link.ok()) << c.argv.back();
    EXPECT_NE(link.error().find(c.reason), std::string::npos) << link.error();
  }
}

// A command line without a valid link returns false, emits nothing and leaves the list alone. Each
// valid link replaces the one before: after code=1 and code=2 the list holds only code=2, though
// two events went out. The payload is the whole list as a JSON array, not a bare string.
TEST(DeepLinks, ReplacesTheCurrentListAndEmitsIt) {
  RecordingEmitter emitter;
  DeepLinks links({"zentrova"}, emitter);
  EXPECT_TRUE(links.current().empty());
  EXPECT_FALSE(links.handle_command_line({"zentrova", "a", "b"}));
  EXPECT_TRUE(emitter.events.empty());
  EXPECT_TRUE(links.handle_command_line({"zentrova", "zentrova://oauth?code=1"}));
  EXPECT_TRUE(links.handle_command_line({"zentrova", "zentrova://oauth?code=2"}));
  EXPECT_EQ(links.current(), std::vector<std::string>{"zentrova://oauth?code=2"});
  ASSERT_EQ(emitter.events.size(), 2U);
  EXPECT_EQ(emitter.events[1].first, "deep-link://new-url");
  EXPECT_EQ(emitter.events[1].second, bridge::Json::parse(R"(["zentrova://oauth?code=2"])"));
}

// The command reads the same list the event carries, so a page that was not listening when the
// event went out can still get the link. Before the first link the answer is an empty array, not
// null.
TEST(DeepLinks, GetCurrentAnswersTheListEmptyBeforeAnyLink) {
  RecordingEmitter emitter;
  DeepLinks links({"zentrova"}, emitter);
  bridge::CommandRegistry registry;
  ASSERT_TRUE(register_deep_link_commands(registry, links).ok());
  const bridge::Command* get_current = registry.find("deep_link.get_current");
  ASSERT_NE(get_current, nullptr);
  EXPECT_EQ(get_current->permission, "deep-link:default");
  // Calls the handler directly, without a dispatcher and so without a permission check. The value
  // is returned right after the call, so the handler has to reply before it returns; otherwise
  // this would give null.
  auto answer = [&] {
    bridge::Json value;
    get_current->handler(bridge::Json::object(), {},
                         [&](Result<bridge::Json> result) { value = result.value(); });
    return value;
  };
  EXPECT_EQ(answer(), bridge::Json::array());
  links.handle_command_line({"zentrova", "zentrova://oauth?code=1"});
  EXPECT_EQ(answer(), bridge::Json::parse(R"(["zentrova://oauth?code=1"])"));
}

// Without --automation the page and dialog switches have no effect and all 4 arguments stay in
// argv. With it the switches are taken out, so that argv is down to the program and the link, the
// only form the deep link rule accepts.
TEST(LaunchOptions, TestSwitchesCountOnlyUnderAutomation) {
  LaunchOptions plain = parse_launch_options(
      {"z", "--main-page=404.html", "--single-instance", "--open-dialog-answer=/etc/passwd"});
  EXPECT_FALSE(plain.automation);
  EXPECT_TRUE(plain.single_instance);
  EXPECT_TRUE(plain.main_page.empty());
  EXPECT_TRUE(plain.open_dialog_answer.empty()) << "no pick without the user, outside tests";
  EXPECT_EQ(plain.argv.size(), 4U);

  LaunchOptions automated = parse_launch_options(
      {"z", "--automation", "--main-page=404.html", "--splash-fallback-ms=60000",
       "--open-dialog-answer=/tmp/a.txt", "--open-dialog-answer=/tmp/b.txt", "zentrova://x"});
  EXPECT_TRUE(automated.automation);
  // Under automation single_instance is off unless --single-instance is also given, as the last
  // check of this test shows.
  EXPECT_FALSE(automated.single_instance);
  EXPECT_EQ(automated.main_page, "404.html");
  EXPECT_EQ(automated.fallback_ms, 60000U);
  // A repeated switch adds to the list, in the order given.
  EXPECT_EQ(automated.open_dialog_answer, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
  EXPECT_EQ(automated.argv, (std::vector<std::string>{"z", "zentrova://x"}));
  EXPECT_TRUE(parse_launch_options({"z", "--automation", "--single-instance"}).single_instance);
}

// The optionals tell "not given" from a real answer: reject gives false, while an unknown word
// such as yes gives no value.
TEST(LaunchOptions, DialogAnswerAndMinimumWidthOnlyUnderAutomation) {
  LaunchOptions plain =
      parse_launch_options({"z", "--message-dialog-answer=accept", "--main-window-min-width=600"});
  EXPECT_FALSE(plain.message_dialog_answer.has_value());
  EXPECT_FALSE(plain.main_window_min_width.has_value());

  struct Case {
    const char* arg;
    std::optional<bool> answer;
    std::optional<int> min_width;
  };
  // Each switch must leave the other's field empty. A width of 0 and a number with trailing text,
  // 6x, are both dropped rather than read as 0 or 6.
  for (const Case& c : {Case{"--message-dialog-answer=accept", true, std::nullopt},
                        Case{"--message-dialog-answer=reject", false, std::nullopt},
                        Case{"--message-dialog-answer=yes", std::nullopt, std::nullopt},
                        Case{"--main-window-min-width=600", std::nullopt, 600},
                        Case{"--main-window-min-width=0", std::nullopt, std::nullopt},
                        Case{"--main-window-min-width=6x", std::nullopt, std::nullopt}}) {
    LaunchOptions options = parse_launch_options({"z", "--automation", c.arg});
    EXPECT_EQ(options.message_dialog_answer, c.answer) << c.arg;
    EXPECT_EQ(options.main_window_min_width, c.min_width) << c.arg;
  }
}

// The arguments are counted as given, before test switches are taken out, so --automation next to
// --version also turns it off.
TEST(LaunchOptions, VersionOnlyWhenItIsTheOnlyArgument) {
  struct Case {
    std::vector<std::string> argv;
    bool print_version;
  };
  const Case cases[] = {
      {{"z", "--version"}, true},
      {{"z", "--version", "zentrova://x"}, false},
      {{"z", "zentrova://x"}, false},
      {{"z", "--automation", "--version"}, false},
      {{"z"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_launch_options(c.argv).print_version, c.print_version) << c.argv.size();
  }
}

TEST(NavigationPolicy, KeepsTheViewsOnTheAppSchemeAndSendsLinksOut) {
  const config::AppConfig config = config::build_app_config().value();
  struct Case {
    const char* uri;
    bool user;
    NavigationVerdict expected;
  };
  // The host must match as a whole: localhost.evil begins like the app's host and would pass a
  // test of the prefix alone. The file: and javascript: cases are refused even when the user
  // starts them.
  const Case cases[] = {
      {"zentrova-app://localhost/index.html", false, NavigationVerdict::kAllow},
      {"zentrova-app://localhost/login?x=1", true, NavigationVerdict::kAllow},
      {"about:blank", false, NavigationVerdict::kAllow},
      {"zentrova-app://localhost.evil/", false, NavigationVerdict::kRefuse},
      {"https://example.com/frame", false, NavigationVerdict::kRefuse},
      {"http://127.0.0.1:8800/", false, NavigationVerdict::kRefuse},
      {"https://example.com/", true, NavigationVerdict::kOpenExternally},
      {"mailto:a@b.c", true, NavigationVerdict::kOpenExternally},
      {"tel:+100", true, NavigationVerdict::kOpenExternally},
      {"file:///etc/passwd", true, NavigationVerdict::kRefuse},
      {"javascript:alert(1)", true, NavigationVerdict::kRefuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(config, c.uri, c.user), c.expected) << c.uri;
  }
}

// The engine's hook: the app's pages load in the view, but never as a new window; a frame or
// script navigation elsewhere is refused.
TEST(NavigationPolicy, NewWindowsNeverOpenInsideTheApp) {
  const config::AppConfig config = config::build_app_config().value();
  const std::string page = config.page_url("index.html");
  EXPECT_TRUE(
      handle_navigation(config, {.uri = page, .user_initiated = false, .new_window = false}));
  // decide_navigation allows the app's own pages to a user as well, so it is new_window that makes
  // this call return false.
  EXPECT_FALSE(
      handle_navigation(config, {.uri = page, .user_initiated = true, .new_window = true}));
  EXPECT_FALSE(handle_navigation(
      config, {.uri = "https://example.com/frame", .user_initiated = false, .new_window = false}));
}

}  // namespace
}  // namespace zentrova::app
