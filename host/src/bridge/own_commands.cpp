#include "bridge/own_commands.h"

#include <utility>

#include "bridge/base64.h"
#include "config/permissions.h"
#include "loopback/receiver.h"
#include "platform/file.h"

namespace zentrova::bridge {

Result<void> register_own_commands(CommandRegistry& registry, OwnCommandHooks hooks) {
  const std::string grant(config::permission::kDesktopCommands);

  Command app_ready{.name = "app_ready", .permission = grant};
  app_ready.handler = [on_ready = std::move(hooks.app_ready)](const Json&, const CommandContext&,
                                                              const Reply& reply) {
    if (on_ready) on_ready();
    reply(Json(nullptr));
  };

  // Desktops have no tactile feedback; the command exists so the UI can ask on every platform.
  Command haptic{.name = "haptic_feedback", .permission = grant};
  haptic.handler = [](const Json&, const CommandContext&, const Reply& reply) {
    reply(Json(nullptr));
  };

  // Runs on the main thread to completion, as the UI expects an answer in call order; a long read
  // delays other window work for its duration.
  Command read_file{.name = "read_file_base64",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString}}};
  read_file.handler = [](const Json& args, const CommandContext&, const Reply& reply) {
    Result<std::string> content = platform::read_whole_file(args.at("path").get<std::string>());
    if (!content) {
      reply(Error{content.error()});
      return;
    }
    reply(Json(base64_encode(content.value())));
  };

  Command loopback{.name = "oauth_begin_loopback",
                   .permission = grant,
                   .args = {{.key = "redirectUri", .type = ArgType::kString}}};
  loopback.handler = [events = hooks.events](const Json& args, const CommandContext&,
                                             const Reply& reply) {
    auto emit = [events](std::string_view event, const Json& payload) {
      if (events != nullptr) events->emit(event, payload);
    };
    Result<void> started =
        loopback::begin_loopback(args.at("redirectUri").get<std::string>(), emit);
    if (!started) {
      reply(Error{started.error()});
      return;
    }
    reply(Json(nullptr));
  };

  for (Command* command : {&app_ready, &haptic, &read_file, &loopback}) {
    if (Result<void> added = registry.add(std::move(*command)); !added) return added;
  }
  return {};
}

}  // namespace zentrova::bridge
