#pragma once

// Registers the commands of the host facilities offered to the UI (store, http, dialog, opener,
// window, os, app information, protection). Called once at start, on the main thread, before any
// window exists. The deep-link command (deep_link.get_current) and the four own commands are
// registered by the application itself.

#include "bridge/command.h"
#include "common/result.h"
#include "components/host_services.h"

namespace zentrova::components {

/// Adds every facility command to `registry`; an error stops the start-up.
Result<void> register_component_commands(bridge::CommandRegistry& registry,
                                         const HostServices& services);

}  // namespace zentrova::components
