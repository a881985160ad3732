#include "components/register.h"

namespace zentrova::components {

Result<void> register_component_commands(bridge::CommandRegistry& /*registry*/,
                                         const app::HostServices& /*services*/) {
  return {};
}

}  // namespace zentrova::components
