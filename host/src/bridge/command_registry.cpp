/*
 * Stores commands by name and looks them up again. add() checks everything before it touches the
 * map, so a refused command leaves the registry as it was.
 */
#include <utility>

#include "bridge/command.h"

namespace zentrova::bridge {

Result<void> CommandRegistry::add(Command command) {
  if (command.name.empty()) return error("a host command needs a name");
  if (!command.handler) return error("host command " + command.name + " has no handler");
  if (command.permission.empty()) {
    return error("host command " + command.name + " names no permission set");
  }
  if (commands_.contains(command.name)) {
    return error("host command " + command.name + " is registered twice");
  }
  // The key is a separate copy, because the stored command keeps its own name as well.
  std::string name = command.name;
  commands_.emplace(std::move(name), std::move(command));
  return {};
}

const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  // The pointer refers into the map, whose entries do not move when further commands are added.
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(commands_.size());
  // The map is ordered, so the names come out sorted, not in registration order.
  for (const auto& entry : commands_) out.push_back(entry.first);
  return out;
}

}  // namespace zentrova::bridge
