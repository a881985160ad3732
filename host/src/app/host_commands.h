#pragma once

// The whole set of commands the pages may call, registered in one place: the facilities'
// (components/register), the deep-link command and the host's own commands. The application
// registers them at start; command_table_test registers the same set and holds it against the
// command table of the page (ui/host/commands).

#include "app/deep_links.h"
#include "bridge/command.h"
#include "bridge/own_commands.h"
#include "common/result.h"
#include "components/host_services.h"

namespace zentrova::app {

/// Adds every command to `registry`, in the facilities' order, then the deep-link handler and the
/// own commands. `deep_links` must outlive the registry.
Result<void> register_host_commands(bridge::CommandRegistry& registry,
                                    const components::HostServices& services, DeepLinks& deep_links,
                                    bridge::OwnCommandHooks own_hooks);

}  // namespace zentrova::app
