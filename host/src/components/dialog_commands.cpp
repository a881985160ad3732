// dialog.open, dialog.save and the three message dialogs: arguments, the automation answers and
// the record of picked files here; the native dialogs are the platform's (platform/dialogs.h).

#include <glib.h>

#include <memory>

#include "components/commands.h"
#include "components/options.h"
#include "config/permissions.h"
#include "platform/dialogs.h"

namespace zentrova::components {
namespace {

using bridge::Command;
using bridge::CommandContext;
using bridge::Reply;

// The user's choice in the open dialog is what read_file_base64 and the opener may use later.
void answer_file_dialog(const std::vector<std::string>& paths, bool save, bool multiple,
                        const std::shared_ptr<bridge::PickedFiles>& picked, const Reply& reply) {
  if (paths.empty()) return reply(Json(nullptr));
  if (!save && picked) picked->remember(paths);
  reply(multiple ? Json(paths) : Json(paths.front()));
}

void show_file_dialog(const HostServices& services, const CommandContext& context,
                      const FileDialogOptions& options, bool save, Reply reply) {
  if (!save && services.automation && !services.open_dialog_answer.empty()) {
    // End-to-end tests: the user's pick is given on the command line (only with --automation).
    answer_file_dialog(services.open_dialog_answer, false, options.multiple, services.picked_files,
                       reply);
    return;
  }
  platform::show_file_dialog(services.windows.window(context.window_label), options, save,
                             [save, multiple = options.multiple, picked = services.picked_files,
                              reply = std::move(reply)](const std::vector<std::string>& paths) {
                               answer_file_dialog(paths, save, multiple, picked, reply);
                             });
}

void show_message_dialog(const HostServices& services, const CommandContext& context,
                         const MessageDialogOptions& options, bool ask, Reply reply) {
  if (services.message_dialog_answer) {
    // End-to-end tests (--automation only): the driver cannot press a native button, so the
    // dialog is answered as if the chosen button had been pressed, and said so in the log.
    const bool accepted = *services.message_dialog_answer;
    g_message("automation: message dialog \"%s\" answered %s",
              options.title ? options.title->c_str() : options.message.c_str(),
              accepted ? "accept" : "reject");
    reply(ask ? Json(accepted) : Json(nullptr));
    return;
  }
  platform::show_message_dialog(services.windows.window(context.window_label), options,
                                [ask, reply = std::move(reply)](bool accepted) {
                                  reply(ask ? Json(accepted) : Json(nullptr));
                                });
}

}  // namespace

Result<void> add_dialog_commands(bridge::CommandRegistry& registry, const HostServices& services) {
  const std::string grant(config::permission::kDialog);
  const HostServices* s = &services;
  std::vector<Command> commands;
  // Every key is declared, so the dispatcher checks each one's type; what lies inside (filters,
  // kinds) is checked by the option parsers.
  auto optional = [](const char* key, bridge::ArgType type) {
    return bridge::ArgSpec{.key = key, .type = type, .required = false};
  };
  const std::vector<bridge::ArgSpec> file_dialog = {
      optional("title", bridge::ArgType::kString),
      optional("defaultPath", bridge::ArgType::kString),
      optional("filters", bridge::ArgType::kArray),
  };
  std::vector<bridge::ArgSpec> open_dialog = file_dialog;
  open_dialog.push_back(optional("multiple", bridge::ArgType::kBoolean));
  open_dialog.push_back(optional("directory", bridge::ArgType::kBoolean));

  commands.push_back(
      {.name = "dialog.open", .permission = grant, .args = open_dialog, .handler = {}});
  commands.back().handler = [s](const Json& args, const CommandContext& context, Reply reply) {
    auto options = parse_open_dialog(args);
    if (!options) return reply(options.failure());
    show_file_dialog(*s, context, options.value(), false, std::move(reply));
  };
  commands.push_back(
      {.name = "dialog.save", .permission = grant, .args = file_dialog, .handler = {}});
  commands.back().handler = [s](const Json& args, const CommandContext& context, Reply reply) {
    auto options = parse_save_dialog(args);
    if (!options) return reply(options.failure());
    show_file_dialog(*s, context, options.value(), true, std::move(reply));
  };
  struct MessageCommand {
    const char* name;
    MessageButtons buttons;
  };
  for (MessageCommand m : {MessageCommand{"dialog.message", MessageButtons::kOk},
                           MessageCommand{"dialog.ask", MessageButtons::kYesNo},
                           MessageCommand{"dialog.confirm", MessageButtons::kOkCancel}}) {
    commands.push_back({.name = m.name,
                        .permission = grant,
                        .args = {{.key = "message", .type = bridge::ArgType::kString},
                                 optional("title", bridge::ArgType::kString),
                                 optional("kind", bridge::ArgType::kString),
                                 optional("okLabel", bridge::ArgType::kString),
                                 optional("cancelLabel", bridge::ArgType::kString)},
                        .handler = {}});
    commands.back().handler = [s, m](const Json& args, const CommandContext& context, Reply reply) {
      auto options = parse_message_dialog(m.name, args, m.buttons);
      if (!options) return reply(options.failure());
      show_message_dialog(*s, context, options.value(), m.buttons != MessageButtons::kOk,
                          std::move(reply));
    };
  }
  for (Command& command : commands)
    if (auto added = registry.add(std::move(command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
