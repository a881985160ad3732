#pragma once

// What the application hands to the host facilities when they register their commands.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/command.h"
#include "bridge/picked_files.h"
#include "config/app_config.h"
#include "platform/window_directory.h"

namespace zentrova::components {

struct HostServices {
  /// Emits events to every window, from any thread.
  bridge::EventEmitter& events;
  /// The immutable configuration of this build.
  const config::AppConfig& config;
  /// The windows by label.
  platform::WindowDirectory& windows;
  /// The per-user data folder: $XDG_DATA_HOME/<identifier> (default ~/.local/share/<identifier>).
  /// Not created here; the facility that writes into it creates it.
  std::filesystem::path data_dir;
  /// True when started with --automation (end-to-end tests under WebKitWebDriver).
  bool automation = false;
  /// The files the user picked in the open dialog; the opener opens only these local paths.
  std::shared_ptr<bridge::PickedFiles> picked_files;
  /// Test hook, set only under --automation: the open dialog answers with these paths at once
  /// instead of showing itself, as if the user had picked them.
  std::vector<std::string> open_dialog_answer;
  /// Set only under automation: message dialogs are answered at once with this button.
  std::optional<bool> message_dialog_answer;
};

}  // namespace zentrova::components
