#pragma once

// The host's four own commands: app_ready, haptic_feedback, read_file_base64 and
// oauth_begin_loopback, all granted by "allow-desktop-commands".

#include <functional>

#include "bridge/command.h"
#include "common/result.h"

namespace zentrova::bridge {

struct OwnCommandHooks {
  /// Runs the splash-to-main hand-over.
  std::function<void()> app_ready;
  /// Receives the loopback receiver's events; must outlive every receiver.
  EventEmitter* events = nullptr;
};

Result<void> register_own_commands(CommandRegistry& registry, OwnCommandHooks hooks);

}  // namespace zentrova::bridge
