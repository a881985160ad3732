/*
 * Fills the registry from three sources, one after another. The first failure is returned at once
 * and the later groups are not added, while commands registered before it stay in the registry.
 */
#include "app/host_commands.h"

#include <utility>

#include "components/register.h"

namespace zentrova::app {

Result<void> register_host_commands(bridge::CommandRegistry& registry,
                                    const components::HostServices& services, DeepLinks& deep_links,
                                    bridge::OwnCommandHooks own_hooks) {
  if (auto added = components::register_component_commands(registry, services); !added)
    return added;
  if (auto added = register_deep_link_commands(registry, deep_links); !added) return added;
  return bridge::register_own_commands(registry, std::move(own_hooks));
}

}  // namespace zentrova::app
