// The facility commands as the bridge calls them: argument handling of dialogs, fetch and the
// opener scope, and the store and protection commands end to end through their handlers.

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "components/commands.h"
#include "components/options.h"
#include "config/app_config.h"

namespace zentrova::components {
namespace {

namespace fs = std::filesystem;
using bridge::CommandContext;
using platform::make_key_file_store;

// Absent options fall back to defaults, while a present option of the wrong type is an error that
// names the argument and the command.
TEST(DialogOptions, OpenAndSaveReadTheirOptionsAndRefuseFolders) {
  auto open =
      parse_open_dialog(Json{{"title", "Attach"},
                             {"multiple", true},
                             {"filters", {{{"name", "Images"}, {"extensions", {"png", ".jpg"}}}}}});
  ASSERT_TRUE(open.ok()) << open.error();
  EXPECT_EQ(open.value().title, "Attach");
  EXPECT_TRUE(open.value().multiple);
  ASSERT_EQ(open.value().filters.size(), 1u);
  // The leading dot of ".jpg" is dropped, so both spellings end up as bare extensions. The inner
  // parentheses keep the macro from splitting the initializer at its comma.
  EXPECT_EQ(open.value().filters[0].extensions, (std::vector<std::string>{"png", "jpg"}));
  // An empty argument object is valid, and multiple selection then stays off.
  EXPECT_FALSE(parse_open_dialog(Json::object()).value().multiple);

  // Each row pairs arguments with a fragment of the expected error, so the wording around it may
  // change freely. The rows cover an unsupported option, wrong types, a filter that lacks its
  // extensions and an extension with a slash in it.
  const std::pair<Json, std::string> refused[] = {
      {Json{{"directory", true}}, "choosing folders is not supported"},
      {Json{{"multiple", "yes"}}, "invalid args `multiple` for command `dialog.open`"},
      {Json{{"filters", {{{"name", "x"}}}}}, "invalid args `filters` for command `dialog.open`"},
      {Json{{"filters", {{{"name", "x"}, {"extensions", {"a/b"}}}}}}, "holds a \"/\""},
      {Json{{"title", 3}}, "invalid args `title`"},
  };
  for (const auto& [args, text] : refused) {
    auto parsed = parse_open_dialog(args);
    ASSERT_FALSE(parsed.ok()) << args;
    EXPECT_NE(parsed.error().find(text), std::string::npos) << parsed.error();
  }
  auto save = parse_save_dialog(Json{{"defaultPath", "/tmp/report.txt"}});
  EXPECT_EQ(save.value().default_path, "/tmp/report.txt");
}

TEST(DialogOptions, MessageDialogsHaveKindsAndButtonLabels) {
  // The button set supplies the labels when the page sends none: kYesNo gives "Yes" and "No". A
  // missing kind becomes kInfo.
  auto ask =
      parse_message_dialog("dialog.ask", Json{{"message", "Delete?"}}, MessageButtons::kYesNo);
  EXPECT_EQ(ask.value().ok_label, "Yes");
  EXPECT_EQ(ask.value().cancel_label, "No");
  EXPECT_EQ(ask.value().kind, MessageKind::kInfo);
  // Labels sent by the page replace those of the button set, and non-ASCII text must come through
  // unchanged.
  auto confirm = parse_message_dialog("dialog.confirm",
                                      Json{{"message", "Удалить чат?"},
                                           {"title", "Удаление"},
                                           {"kind", "warning"},
                                           {"okLabel", "Удалить"},
                                           {"cancelLabel", "Отмена"}},
                                      MessageButtons::kOkCancel);
  ASSERT_TRUE(confirm.ok());
  EXPECT_EQ(confirm.value().kind, MessageKind::kWarning);
  EXPECT_EQ(confirm.value().ok_label, "Удалить");
  EXPECT_EQ(confirm.value().cancel_label, "Отмена");
  auto message =
      parse_message_dialog("dialog.message", Json{{"message", "Hi"}}, MessageButtons::kOk);
  EXPECT_EQ(message.value().ok_label, "OK");
  // A single-button dialog has no cancel label at all, which is different from an empty one.
  EXPECT_FALSE(message.value().cancel_label.has_value());
  // An unknown kind is refused with the list of accepted ones; it does not fall back to the
  // default that a missing kind gets.
  auto bad_kind = parse_message_dialog("dialog.ask", Json{{"message", "x"}, {"kind", "loud"}},
                                       MessageButtons::kYesNo);
  ASSERT_FALSE(bad_kind.ok());
  EXPECT_NE(bad_kind.error().find("expected \"info\", \"warning\" or \"error\""),
            std::string::npos);
}

TEST(FetchOptions, ReadsRequestsAndRefusesBrokenHeadersAndBodies) {
  // Headers are built with Json::array because a plain braced list of string-first pairs would
  // turn into a JSON object, a form the parser refuses below.
  auto request = parse_fetch(Json{
      {"url", "https://example.test/a"},
      {"method", "post"},
      {"headers",
       Json::array({Json::array({"Content-Type", "application/json"}), Json::array({"X-A", ""})})},
      {"body", "eyJhIjoxfQ=="},
      {"connectTimeoutMs", 1500},
      {"maxRedirections", 0}});
  ASSERT_TRUE(request.ok()) << request.error();
  // The body travels as Base64 inside the JSON and is decoded during parsing, so the request holds
  // the seven raw bytes.
  EXPECT_EQ(request.value().body, "{\"a\":1}");
  // The header with an empty value counts too; it is kept, not dropped.
  EXPECT_EQ(request.value().headers.size(), 2u);
  EXPECT_EQ(request.value().connect_timeout_ms, 1500);
  // Zero is a real limit here and must not be mistaken for an absent one.
  EXPECT_EQ(request.value().max_redirections, 0);
  EXPECT_EQ(parse_fetch(Json{{"url", "http://x/"}}).value().method, "GET");

  // The header rows cover both content and shape: a value with CR LF, a name with a space, a pair
  // without its value, and an object in place of the list of pairs.
  const std::pair<Json, std::string> refused[] = {
      {Json{{"url", "http://x/"},
            {"headers", Json::array({Json::array({"X-A", "1\r\nX-Injected: 2"})})}},
       "line break"},
      {Json{{"url", "http://x/"}, {"headers", Json::array({Json::array({"Bad Name", "1"})})}},
       "is not a token"},
      {Json{{"url", "http://x/"}, {"headers", Json::array({Json::array({"only-name"})})}},
       "[name, value] string pairs"},
      {Json{{"url", "http://x/"}, {"headers", Json{{"X-A", "1"}}}}, "[name, value] string pairs"},
      {Json{{"url", "http://x/"}, {"body", "not base64!"}}, "not valid Base64"},
      {Json{{"url", "http://x/"}, {"method", "GET /x"}}, "not a valid HTTP method"},
      {Json{{"url", "http://x/"}, {"maxRedirections", -1}}, "0 or more"},
  };
  for (const auto& [args, text] : refused) {
    auto parsed = parse_fetch(args);
    ASSERT_FALSE(parsed.ok()) << args;
    EXPECT_NE(parsed.error().find(text), std::string::npos) << parsed.error();
  }
}

TEST(OpenerScope, TheConfiguredPatternsDecide) {
  // The patterns come from the app's real configuration, so changing its opener scope can change
  // what the two lists below should expect.
  const auto scope = config::build_app_config().value().opener_scope;
  // The scheme matches in any letter case, and "http:x.test" passes without slashes.
  for (std::string url : {"mailto:a@b.test", "tel:+71234567890", "http://x.test/",
                          "https://x.test/a?b", "HTTPS://X.test", "http:x.test"})
    EXPECT_TRUE(check_opener_scope(scope, url).ok()) << url;
  // "httpx:" shows that the scheme has to match whole: beginning with "http" is not enough.
  for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x/",
                          "zentrova://oauth", "smb://host/share", "httpx://x.test/"}) {
    auto refused = check_opener_scope(scope, url);
    ASSERT_FALSE(refused.ok()) << url;
    EXPECT_NE(refused.error().find("only opens mailto:, tel:, http: and https: URLs"),
              std::string::npos)
        << refused.error();
  }
  // Another configuration is enforced as written: only one site, by path prefix.
  const std::vector<std::string> narrow = {"https://docs.example.test/*"};
  // Host names compare without regard to case, so DOCS matches the lower-case pattern.
  EXPECT_TRUE(check_opener_scope(narrow, "https://DOCS.example.test/guide").ok());
  // Three of these contain the permitted host name but lead elsewhere: as the front of a longer
  // host, inside a query, and as the user part before "@". The other two differ in scheme.
  for (std::string url : {"http://docs.example.test/guide", "https://docs.example.test.evil/",
                          "https://evil.test/?https://docs.example.test/",
                          "https://docs.example.test@evil.test/", "mailto:a@b.test"})
    EXPECT_FALSE(check_opener_scope(narrow, url).ok()) << url;
}

// Runs a command's handler and the main loop until it replies (bounded).
Result<Json> call(const bridge::CommandRegistry& registry, const std::string& name, Json args) {
  const bridge::Command* command = registry.find(name);
  // An unknown name becomes an ordinary error result, so a misspelt command fails the test's check
  // instead of dereferencing null.
  if (!command) return error("no command " + name);
  std::optional<Result<Json>> answer;
  command->handler(args, CommandContext{"main", "zentrova-app://localhost/index.html"},
                   [&](Result<Json> r) { answer = std::move(r); });
  // A handler that replies at once skips the loop. Otherwise each pass runs ready main-loop work
  // without blocking and sleeps 1 ms only when there was none, so an idle wait gives up after
  // roughly 5 seconds.
  for (int i = 0; i < 5000 && !answer; ++i) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return answer ? std::move(*answer) : Result<Json>(error("no answer"));
}

TEST(StoreCommands, LoadSetSaveAndReadBack) {
  // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/zentrova-cmd-XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  bridge::CommandRegistry registry;
  auto background = std::make_shared<BackgroundQueue>();
  ASSERT_TRUE(add_store_commands(registry, std::make_shared<StoreRegistry>(dir), background).ok());
  const Json path{{"path", "zentrova.app.json"}};
  // Merges the extra arguments into a copy of the common path, leaving the shared object unchanged
  // for the next call.
  auto with = [&](Json more) {
    Json args = path;
    args.update(more);
    return args;
  };
  // Automatic saving is off, so the explicit store.save further down is the step meant to write
  // the file.
  ASSERT_TRUE(call(registry, "store.load", with({{"autoSave", false}})).ok());
  // A missing key is a successful answer with found set to false and no value member.
  EXPECT_EQ(call(registry, "store.get", with({{"key", "k"}})).value(), (Json{{"found", false}}));
  ASSERT_TRUE(call(registry, "store.set", with({{"key", "k"}, {"value", "v"}})).ok());
  // Setting a key without a value stores null. The get that follows must report it as found with a
  // null value, unlike the missing key above.
  ASSERT_TRUE(call(registry, "store.set", with({{"key", "nothing"}})).ok());
  EXPECT_EQ(call(registry, "store.get", with({{"key", "nothing"}})).value(),
            (Json{{"found", true}, {"value", nullptr}}));
  // Json::array is needed at both levels, since bare braces around string-first pairs would build
  // an object and the comparison would fail.
  EXPECT_EQ(call(registry, "store.entries", path).value(),
            Json::array({Json::array({"k", "v"}), Json::array({"nothing", nullptr})}));
  EXPECT_EQ(call(registry, "store.length", path).value(), 2);
  ASSERT_TRUE(call(registry, "store.save", path).ok());
  EXPECT_TRUE(fs::exists(dir / "zentrova.app.json"));
  // The order matters: save puts both keys on disk, reset acts on the loaded store, and reload
  // must bring back "k" and "nothing" from the file.
  ASSERT_TRUE(call(registry, "store.reset", path).ok());
  ASSERT_TRUE(call(registry, "store.reload", path).ok());
  EXPECT_EQ(call(registry, "store.keys", path).value(), Json::array({"k", "nothing"}));
  // The path argument is a store name, so one that climbs out of the directory is refused at load.
  auto refused = call(registry, "store.load", Json{{"path", "../../etc/x.json"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("Invalid store name"), std::string::npos);
  // The test gives up its own reference to the queue before the directory is deleted.
  background.reset();
  fs::remove_all(dir);
}

TEST(ProtectionCommands, ProtectAndUnprotectThroughTheBackgroundQueue) {
  char pattern[] = "/tmp/zentrova-cmd-XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  bridge::CommandRegistry registry;
  // Both homes of the key are files here, so the test does not depend on a keyring.
  auto protector = std::make_shared<DataProtector>(make_key_file_store(dir / "a.key"),
                                                   make_key_file_store(dir / "b.key"));
  ASSERT_TRUE(
      add_protection_commands(registry, protector, std::make_shared<BackgroundQueue>()).ok());
  // The sealed result goes back to unprotect exactly as received, so the pair is tested as a round
  // trip without fixing the sealed format.
  auto sealed = call(registry, "protection.protect", Json{{"text", "tokens"}});
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_EQ(call(registry, "protection.unprotect", Json{{"data", sealed.value()}}).value(),
            "tokens");
  // This string is well-formed JSON but was not produced by protect, and it must give an error
  // instead of being handed back as text.
  auto refused = call(registry, "protection.unprotect", Json{{"data", "{\"plain\":1}"}});
  ASSERT_FALSE(refused.ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zentrova::components
