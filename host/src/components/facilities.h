#pragma once

// Facility commands whose work is native desktop UI (dialogs, opener, window) and the system
// facts. Each is implemented once per platform (src/platform/<os>/...); register.cpp adds them.

#include <nlohmann/json.hpp>

#include "app/host_services.h"
#include "bridge/command.h"
#include "common/result.h"

namespace zentrova::components {

/// dialog.open, dialog.save, dialog.message, dialog.ask, dialog.confirm.
Result<void> add_dialog_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services);

/// opener.open_url, opener.open_path, opener.reveal_item.
Result<void> add_opener_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services);

/// window.* queries and actions on the sender's window, and the "window-resized" event.
Result<void> add_window_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services);

/// Calls `on_end` with a window's label whenever the page in that window goes away: a new page
/// load starts (reload, navigation), its web process ends, or the window is destroyed. Whatever the
/// page left running on the host for itself ends there.
void on_page_ends(const app::HostServices& services,
                  std::function<void(const std::string& label)> on_end);

/// {platform, type, family, version, arch, locale, exeExtension} of this system.
nlohmann::json os_info();

}  // namespace zentrova::components
