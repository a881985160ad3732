// The commands the host registers, held against the command table of the page (ui/host/commands,
// written as JSON by scripts/host-command-table.ts when this test is built). The table is written
// once; this test and the page's own type checks both hold to it, so a command added on one side
// only, an argument the two sides see differently, a grant that reaches other windows than the
// table says, or an error code one side does not know fails here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/host_commands.h"
#include "bridge/dispatcher.h"
#include "common/error_code.h"
#include "config/app_config.h"
#include "platform/window_directory.h"

namespace zentrova {
namespace {

using bridge::ArgType;
using bridge::Json;

// Has no window or web view for any label and drops the created callback. That is enough here,
// because the tests register commands and look them up but run no handler.
class NoWindows : public platform::WindowDirectory {
 public:
  [[nodiscard]] platform::NativeWindow* window(std::string_view) const override { return nullptr; }
  [[nodiscard]] platform::NativeWebView* web_view(std::string_view) const override {
    return nullptr;
  }
  void on_window_created(CreatedCallback) override {}
};

// Drops each event. It exists because HostServices and DeepLinks both need an emitter to be built.
class NoEvents : public bridge::EventEmitter {
 public:
  void emit(std::string_view, const Json&) override {}
};

// The words must be spelled as in the JSON table, because describe() puts them into text that is
// compared as a whole. kInteger and kNumber stay apart, so an argument that is "integer" on one
// side and "number" on the other counts as a difference.
std::string type_name(ArgType type) {
  switch (type) {
    case ArgType::kString:
      return "string";
    case ArgType::kNumber:
      return "number";
    case ArgType::kInteger:
      return "integer";
    case ArgType::kBoolean:
      return "boolean";
    case ArgType::kObject:
      return "object";
    case ArgType::kArray:
      return "array";
    case ArgType::kAny:
      return "any";
  }
  // Reached only by a value without a case above; the "?" then shows up in the failed comparison.
  return "?";
}

// An argument as both sides describe it: "path: string, required".
std::string describe(const std::string& key, const std::string& type, bool required) {
  return key + ": " + type + (required ? ", required" : ", optional");
}

// Each test gets its own parsed table and its own registry, both filled in SetUp. When an ASSERT
// there fails, GoogleTest skips the test body, so the tests can rely on both being complete.
class CommandTable : public testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(ZENTROVA_COMMAND_TABLE);
    ASSERT_TRUE(file) << "the command table was not written to " << ZENTROVA_COMMAND_TABLE
                      << " (scripts/host-command-table.ts runs when this test is built)";
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw. Such a
    // value is not an object, so the next check reports it.
    table_ = Json::parse(file, nullptr, false);
    ASSERT_TRUE(table_.is_object() && table_.contains("commands")) << "unreadable command table";
    // A name listed twice overwrites its first entry here. The size check in the first test brings
    // that to light.
    for (const Json& command : table_["commands"]) commands_[command["name"]] = command;

    // The process id keeps test processes that run at the same time out of each other's folder.
    data_dir_ = std::filesystem::temp_directory_path() /
                ("zentrova-command-table-" + std::to_string(::getpid()));
    components::HostServices services{.events = events_,
                                      .config = config_,
                                      .windows = windows_,
                                      .data_dir = data_dir_,
                                      .picked_files = nullptr};
    ASSERT_TRUE(app::register_host_commands(registry_, services, deep_links_, {}).ok());
  }

  // Runs after a failed SetUp too, when data_dir_ may still be empty or the folder may not exist.
  // The error_code overload keeps either from throwing.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  Json table_;
  std::map<std::string, Json> commands_;
  config::AppConfig config_ = config::build_app_config().value();
  NoWindows windows_;
  NoEvents events_;
  // Must stay below events_: members are built in the order of declaration, and this one is handed
  // a reference to the emitter.
  app::DeepLinks deep_links_{{"zentrova"}, events_};
  bridge::CommandRegistry registry_;
  std::filesystem::path data_dir_;
};

// Compares in both directions with a loop each, rather than the two sets at once, so that a
// failure names the command and the side that lacks it.
TEST_F(CommandTable, HoldsExactlyTheCommandsTheHostRegisters) {
  std::set<std::string> in_table;
  for (const auto& [name, command] : commands_) in_table.insert(name);
  const std::vector<std::string> names = registry_.names();
  const std::set<std::string> in_host(names.begin(), names.end());
  for (const std::string& name : in_host)
    EXPECT_TRUE(in_table.contains(name))
        << "the host registers " << name << ", which the command table (ui/host/commands) lacks";
  for (const std::string& name : in_table)
    EXPECT_TRUE(in_host.contains(name))
        << "the command table lists " << name << ", which the host does not register";
  // The map keeps one entry per name while the array keeps each entry. One command listed twice
  // gives 1 against 2.
  EXPECT_EQ(commands_.size(), table_["commands"].size()) << "a command is listed twice";
}

// Turns each argument into one line of text and compares them as sets, so the order of arguments
// does not matter, but key, type and need do. "path: string, required" against "path: string,
// optional" fails.
TEST_F(CommandTable, EachCommandTakesTheArgumentsOfTheTable) {
  for (const auto& [name, command] : commands_) {
    const bridge::Command* registered = registry_.find(name);
    if (registered == nullptr) continue;  // reported by the test above
    std::set<std::string> table_args;
    for (const Json& arg : command["args"])
      table_args.insert(describe(arg["key"], arg["type"], arg["required"]));
    std::set<std::string> host_args;
    for (const bridge::ArgSpec& spec : registered->args)
      host_args.insert(describe(spec.key, type_name(spec.type), spec.required));
    EXPECT_EQ(host_args, table_args)
        << name << ": the host's argument specs (left) differ from the "
        << "command table's (right)";
  }
}

// The page address lies on the app's own origin, so a refusal comes from the grants and the window
// label and not from the origin. Comparing with `listed` catches both kinds of error: a grant the
// table lacks and a listed window that is refused.
TEST_F(CommandTable, EachCommandIsGrantedToTheWindowsOfTheTable) {
  const bridge::Dispatcher dispatcher(registry_, config_);
  for (const auto& [name, command] : commands_) {
    const bridge::Command* registered = registry_.find(name);
    if (registered == nullptr) continue;
    const std::vector<std::string> windows = command["windows"];
    for (std::string_view label : {config::kMainWindow, config::kSplashWindow}) {
      const bridge::CommandContext page{.window_label = std::string(label),
                                        .page_url = config_.app_origin + "/index.html"};
      const bool listed = std::find(windows.begin(), windows.end(), label) != windows.end();
      EXPECT_EQ(dispatcher.allowed(*registered, page), listed)
          << name << " in the window " << label << ": the table says "
          << (listed ? "granted" : "not granted");
    }
  }
}

// Compares vectors and not sets, so both sides must also list the codes in the same order.
TEST_F(CommandTable, KnowsTheSameErrorCodesAsTheHost) {
  std::vector<std::string> host_codes;
  for (ErrorCode code : kErrorCodes) host_codes.emplace_back(error_code_name(code));
  const std::vector<std::string> table_codes = table_["errorCodes"];
  EXPECT_EQ(host_codes, table_codes);
}

}  // namespace
}  // namespace zentrova
