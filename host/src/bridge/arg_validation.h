#pragma once

// Checks an invoke's argument object against a command's argument specs, with the texts the UI
// shows: "command <name> missing required key <key>" and
// "invalid args `<key>` for command `<name>`: invalid type: <found>, expected <wanted>".

#include "bridge/command.h"
#include "common/result.h"

namespace zentrova::bridge {

/// `args` must be a JSON object; every spec'd key is checked in spec order, the first failure wins.
Result<void> validate_args(const Command& command, const Json& args);

/// How a JSON value reads in a type-mismatch text: "integer `5`", "string \"a\"", "map".
std::string describe_json_value(const Json& value);

}  // namespace zentrova::bridge
