/*
 * Checks an invoke's arguments before its handler sees them and words the refusal. validate_args
 * walks the specs, has_type compares each value found with the wanted type, and
 * describe_json_value and expected_text supply the two halves of a mismatch message.
 */
#include "bridge/arg_validation.h"

namespace zentrova::bridge {
namespace {

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kString:
      return value.is_string();
    case ArgType::kNumber:
      return value.is_number();
    case ArgType::kInteger:
      // Goes by how the number is stored, not by its value: 5 passes, while 5.0 is a
      // floating-point number and fails.
      return value.is_number_integer();
    case ArgType::kBoolean:
      return value.is_boolean();
    case ArgType::kObject:
      return value.is_object();
    case ArgType::kArray:
      return value.is_array();
    case ArgType::kAny:
      return true;
  }
  // Reached only by a value outside the enumerators; it matches nothing, so the argument is
  // refused.
  return false;
}

// The wanted half of the message, in the same vocabulary as describe_json_value: objects are maps
// and arrays are sequences.
std::string_view expected_text(ArgType type) {
  switch (type) {
    case ArgType::kString:
      return "a string";
    case ArgType::kNumber:
      return "a number";
    case ArgType::kInteger:
      return "an integer";
    case ArgType::kBoolean:
      return "a boolean";
    case ArgType::kObject:
      return "a map";
    case ArgType::kArray:
      return "a sequence";
    case ArgType::kAny:
      return "any value";
  }
  return "a value";
}

}  // namespace

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // dump() adds the quotes and escapes itself, which is why this case has no backticks.
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

Result<void> validate_args(const Command& command, const Json& args) {
  // Must come first, since the key lookups below work on an object.
  if (!args.is_object()) {
    return error(ErrorCode::kInvalidArgs, "invalid args for command `" + command.name +
                                              "`: invalid type: " + describe_json_value(args) +
                                              ", expected a map");
  }
  for (const ArgSpec& spec : command.args) {
    auto it = args.find(spec.key);
    // An optional null counts as absent and skips the type check. A required null is not reported
    // as missing but goes on to that check, so a string argument fails with "invalid type: null,
    // expected a string".
    if (it == args.end() || (it->is_null() && !spec.required)) {
      if (spec.required) {
        return error(ErrorCode::kInvalidArgs,
                     "command " + command.name + " missing required key " + spec.key);
      }
      continue;
    }
    if (!has_type(*it, spec.type)) {
      return error(ErrorCode::kInvalidArgs,
                   "invalid args `" + spec.key + "` for command `" + command.name +
                       "`: invalid type: " + describe_json_value(*it) + ", expected " +
                       std::string(expected_text(spec.type)));
    }
  }
  return {};
}

}  // namespace zentrova::bridge
