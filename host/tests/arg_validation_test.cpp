/*
 * Checks how validate_args() judges JSON arguments against a command's declared keys, and which
 * commands CommandRegistry accepts and finds. Error texts are compared in full, so a change of
 * wording fails here as well as a change of behaviour.
 */
#include "bridge/arg_validation.h"

#include <gtest/gtest.h>

namespace zentrova::bridge {
namespace {

// Declares one string key and leaves its required flag at the default; the "{}" case below relies
// on that default meaning required. The handler is empty because these tests never run it.
Command read_file_command() {
  return Command{.name = "read_file_base64",
                 .permission = "allow-desktop-commands",
                 .args = {{.key = "path", .type = ArgType::kString}},
                 .handler = [](const Json&, const CommandContext&, Reply) {}};
}

struct Case {
  const char* args;
  const char* expected_error;  // nullptr: accepted
};

TEST(ArgValidation, ChecksPresenceAndTypeWithTheUiTexts) {
  // Undeclared keys are ignored. A null for a required key counts as a wrong type, not as a
  // missing key, and arguments that are no object get a message without a key name.
  const Case cases[] = {
      {R"({"path":"/tmp/a"})", nullptr},
      {R"({"path":"/tmp/a","extra":1})", nullptr},
      {R"({})", "command read_file_base64 missing required key path"},
      {R"({"other":"x"})", "command read_file_base64 missing required key path"},
      {R"({"path":5})",
       "invalid args `path` for command `read_file_base64`: invalid type: integer `5`, expected a "
       "string"},
      {R"({"path":null})",
       "invalid args `path` for command `read_file_base64`: invalid type: null, expected a string"},
      {R"({"path":["a"]})",
       "invalid args `path` for command `read_file_base64`: invalid type: sequence, expected a "
       "string"},
      {R"("path")",
       "invalid args for command `read_file_base64`: invalid type: string \"path\", expected a "
       "map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result<void> result = validate_args(read_file_command(), Json::parse(c.args));
    if (c.expected_error == nullptr) {
      EXPECT_TRUE(result.ok()) << result.error();
    } else {
      // Stops the test before error() is read from a successful result; the remaining cases are
      // then not run.
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.expected_error);
    }
  }
}

TEST(ArgValidation, OptionalKeysMayBeAbsentOrNullButNotMistyped) {
  Command command{.name = "window.set_size",
                  .permission = "window:default",
                  .args = {{.key = "width", .type = ArgType::kNumber},
                           {.key = "label", .type = ArgType::kString, .required = false}},
                  .handler = [](const Json&, const CommandContext&, Reply) {}};
  // 1.5 here and 2 below both pass as kNumber, so fractions and integers are equally accepted.
  EXPECT_TRUE(validate_args(command, Json::parse(R"({"width":1.5})")).ok());
  EXPECT_TRUE(validate_args(command, Json::parse(R"({"width":2,"label":null})")).ok());
  Result<void> wrong = validate_args(command, Json::parse(R"({"width":2,"label":true})"));
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "invalid args `label` for command `window.set_size`: invalid type: boolean `true`, "
            "expected a string");
  // These arguments have two faults, a missing width and a label of the wrong type. The one
  // reported concerns width, which the command declares first.
  Result<void> first_wins = validate_args(command, Json::parse(R"({"label":1})"));
  EXPECT_EQ(first_wins.error(), "command window.set_size missing required key width");
}

TEST(CommandRegistry, RefusesDuplicatesAndIncompleteCommands) {
  CommandRegistry registry;
  EXPECT_TRUE(registry.add(read_file_command()).ok());
  Result<void> twice = registry.add(read_file_command());
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "host command read_file_base64 is registered twice");
  // Has a name and a permission but no handler, which is enough for add() to refuse it.
  EXPECT_FALSE(registry.add(Command{.name = "x", .permission = "p"}).ok());
  EXPECT_NE(registry.find("read_file_base64"), nullptr);
  // One letter short of the registered name: a lookup must match the whole name, not a prefix.
  EXPECT_EQ(registry.find("read_file_base6"), nullptr);
}

}  // namespace
}  // namespace zentrova::bridge
