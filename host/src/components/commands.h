#pragma once

// Registration of the facility commands. Every command table, argument spec and permission is
// here, in portable code; what a command needs from the operating system goes through the
// narrow interfaces of platform/. register.cpp calls these with shared workers.

#include <memory>

#include "bridge/command.h"
#include "common/background_queue.h"
#include "common/result.h"
#include "components/host_services.h"
#include "components/protection.h"
#include "components/store.h"
#include "net/http_client.h"

namespace zentrova::components {

/// store.* over the stores of `stores`; saves run on `background`.
Result<void> add_store_commands(bridge::CommandRegistry& registry,
                                std::shared_ptr<StoreRegistry> stores,
                                const std::shared_ptr<BackgroundQueue>& background);

/// protection.protect and protection.unprotect, run on `background` (Secret Service calls block).
/// Granted with the store: they exist for the token record kept in the store.
Result<void> add_protection_commands(bridge::CommandRegistry& registry,
                                     const std::shared_ptr<DataProtector>& protector,
                                     const std::shared_ptr<BackgroundQueue>& background);

/// http.fetch, http.read_body and http.cancel; fetch only reaches URLs that match `scope` (the
/// configuration's HTTP scope).
Result<void> add_http_commands(bridge::CommandRegistry& registry,
                               const std::shared_ptr<net::HttpClient>& client,
                               const std::vector<std::string>& scope);

/// os.info and app.info.
Result<void> add_info_commands(bridge::CommandRegistry& registry, const HostServices& services);

/// dialog.open, dialog.save, dialog.message, dialog.ask, dialog.confirm.
Result<void> add_dialog_commands(bridge::CommandRegistry& registry, const HostServices& services);

/// opener.open_url, opener.open_path, opener.reveal_item.
Result<void> add_opener_commands(bridge::CommandRegistry& registry, const HostServices& services);

/// window.* queries and actions on the sender's window, and the "window-resized" event.
Result<void> add_window_commands(bridge::CommandRegistry& registry, const HostServices& services);

}  // namespace zentrova::components
