#pragma once

// The host's own commands: app_ready, haptic_feedback, read_file_base64, oauth_begin_loopback and
// oauth_cancel_loopback (ends a sign-in's receiver when the user cancels), all granted by
// "allow-desktop-commands".

#include <functional>
#include <memory>

#include "bridge/command.h"
#include "bridge/picked_files.h"
#include "common/result.h"

namespace zentrova::bridge {

struct OwnCommandHooks {
  /// Runs the splash-to-main hand-over.
  std::function<void()> app_ready;
  /// Receives the loopback receiver's events; must outlive every receiver.
  EventEmitter* events = nullptr;
  /// The files the user picked: read_file_base64 reads only these. Absent: nothing can be read.
  std::shared_ptr<PickedFiles> picked_files;
};

/// The largest file read_file_base64 reads: what an agent can be sent as an attachment, with room.
inline constexpr size_t kMaxReadFileBytes = size_t{50} * 1024 * 1024;

Result<void> register_own_commands(CommandRegistry& registry, OwnCommandHooks hooks);

}  // namespace zentrova::bridge
