#pragma once

// Registration helpers of the facilities whose logic is portable (store, protection, HTTP,
// system and application information). register.cpp calls them with shared workers.

#include <memory>

#include "app/host_services.h"
#include "bridge/command.h"
#include "common/result.h"
#include "components/background.h"
#include "components/http_client.h"
#include "components/protection.h"
#include "components/store.h"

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
                               const std::shared_ptr<HttpClient>& client,
                               const std::vector<std::string>& scope);

/// os.info and app.info.
Result<void> add_info_commands(bridge::CommandRegistry& registry,
                               const app::HostServices& services);

}  // namespace zentrova::components
