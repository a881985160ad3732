#include "bridge/own_commands.h"

#include <utility>

#include "common/background_queue.h"
#include "common/base64.h"
#include "common/main_thread.h"
#include "config/permissions.h"
#include "loopback/receiver.h"
#include "platform/files.h"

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

  // The path must be one the user picked (the file commands exist for attachments); the read and
  // the encoding run on a reader thread of their own, so a large or slow file never holds the
  // windows, and the answer comes back on the main thread. Reads are answered in call order.
  Command read_file{.name = "read_file_base64",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString}}};
  auto reader = std::make_shared<BackgroundQueue>();
  read_file.handler = [picked = hooks.picked_files, reader](const Json& args, const CommandContext&,
                                                            Reply reply) {
    if (!picked) return reply(Error{"Access denied: no file was chosen in the file dialog"});
    Result<std::string> path = picked->check(args.at("path").get<std::string>());
    if (!path) return reply(Error{path.error()});
    reader->submit([path = std::move(path).value(), reply = std::move(reply)]() mutable {
      Result<std::string> content = platform::read_whole_file(path, kMaxReadFileBytes);
      Result<Json> answer = content ? Result<Json>(Json(base64_encode(content.value())))
                                    : Result<Json>(Error{content.error()});
      // Moved on, not copied: the answer of a large file is tens of megabytes.
      post_to_main_thread([reply = std::move(reply), answer = std::move(answer)]() mutable {
        reply(std::move(answer));
      });
    });
  };

  Command loopback{.name = "oauth_begin_loopback",
                   .permission = grant,
                   .args = {{.key = "redirectUri", .type = ArgType::kString}}};
  // A new sign-in attempt from a window replaces the receiver that window started before.
  auto receivers = std::make_shared<loopback::LoopbackReceivers>();
  loopback.handler = [events = hooks.events, receivers](
                         const Json& args, const CommandContext& context, const Reply& reply) {
    auto emit = [events](std::string_view event, const Json& payload) {
      if (events != nullptr) events->emit(event, payload);
    };
    Result<void> started =
        receivers->begin(context.window_label, args.at("redirectUri").get<std::string>(), emit);
    if (!started) {
      reply(Error{started.error()});
      return;
    }
    reply(Json(nullptr));
  };

  // A sign-in the user cancelled: the receiver this window started ends at once, without an event,
  // and its port is free when the command answers. Answers null also when none runs any more.
  Command cancel_loopback{.name = "oauth_cancel_loopback", .permission = grant, .args = {}};
  cancel_loopback.handler = [receivers](const Json&, const CommandContext& context,
                                        const Reply& reply) {
    receivers->end(context.window_label);
    reply(Json(nullptr));
  };

  for (Command* command : {&app_ready, &haptic, &read_file, &loopback, &cancel_loopback}) {
    if (Result<void> added = registry.add(std::move(*command)); !added) return added;
  }
  return {};
}

}  // namespace zentrova::bridge
