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

/// {platform, type, family, version, arch, locale, exeExtension} of this system.
nlohmann::json os_info();

}  // namespace zentrova::components
