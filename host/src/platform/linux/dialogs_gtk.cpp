// File and message dialogs on GTK: GtkFileChooserNative (portal-aware) and GtkMessageDialog.
// Both are shown without blocking the main loop; the reply goes out from their "response".

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

#include "components/facilities.h"
#include "components/options.h"
#include "config/permissions.h"

namespace zentrova::components {
namespace {

using bridge::Command;
using bridge::CommandContext;
using bridge::Reply;

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      std::string pattern = extension == "*" ? "*" : "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

struct FileDialogRun {
  GtkFileChooserNative* dialog = nullptr;
  bool save = false;
  bool multiple = false;
  std::shared_ptr<PickedFiles> picked;
  Reply reply;
};

// The user's choice in the open dialog is what read_file_base64 and the opener may use later.
void answer_open(const FileDialogRun& run, const std::vector<std::string>& paths) {
  if (paths.empty()) return run.reply(Json(nullptr));
  if (!run.save && run.picked) run.picked->remember(paths);
  run.reply(run.multiple ? Json(paths) : Json(paths.front()));
}

void on_file_response(GtkNativeDialog* native, gint response, gpointer data) {
  std::unique_ptr<FileDialogRun> run(static_cast<FileDialogRun*>(data));
  std::vector<std::string> paths;  // cancelled: nothing chosen
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
    for (GSList* it = files; it; it = it->next) {
      paths.emplace_back(static_cast<char*>(it->data));
      g_free(it->data);
    }
    g_slist_free(files);
  }
  answer_open(*run, paths);
  g_object_unref(run->dialog);
}

void show_file_dialog(const app::HostServices& services, const CommandContext& context,
                      const FileDialogOptions& options, bool save, Reply reply) {
  if (!save && services.automation && !services.open_dialog_answer.empty()) {
    // End-to-end tests: the user's pick is given on the command line (only with --automation).
    answer_open(FileDialogRun{.save = false,
                              .multiple = options.multiple,
                              .picked = services.picked_files,
                              .reply = std::move(reply)},
                services.open_dialog_answer);
    return;
  }
  GtkWindow* parent = services.windows.window(context.window_label);
  const char* default_title = save ? "Save File" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title ? options.title->c_str() : default_title, parent,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (options.default_path) {
    std::filesystem::path path(*options.default_path);
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
      if (path.has_parent_path())
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
      if (save) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    }
  }
  add_filters(chooser, options.filters);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* run =
      new FileDialogRun{dialog, save, options.multiple, services.picked_files, std::move(reply)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

struct MessageRun {
  Reply reply;
  bool ask = false;
};

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<MessageRun> run(static_cast<MessageRun*>(data));
  bool accepted = response == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  run->reply(run->ask ? Json(accepted) : Json(nullptr));
}

void show_message_dialog(const app::HostServices& services, const CommandContext& context,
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
  GtkWindow* parent = services.windows.window(context.window_label);
  GtkMessageType type = options.kind == MessageKind::kWarning ? GTK_MESSAGE_WARNING
                        : options.kind == MessageKind::kError ? GTK_MESSAGE_ERROR
                                                              : GTK_MESSAGE_INFO;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", options.title ? options.title->c_str() : options.message.c_str());
  if (options.title)
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), options.title ? options.title->c_str() : "");
  if (options.cancel_label)
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.cancel_label->c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), options.ok_label.c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  auto* run = new MessageRun{std::move(reply), ask};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), run);
  gtk_widget_show(dialog);
}

}  // namespace

Result<void> add_dialog_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services) {
  const std::string grant(config::permission::kDialog);
  const app::HostServices* s = &services;
  std::vector<Command> commands;

  commands.push_back({.name = "dialog.open", .permission = grant, .args = {}, .handler = {}});
  commands.back().handler = [s](const Json& args, const CommandContext& context, Reply reply) {
    auto options = parse_open_dialog(args);
    if (!options) return reply(Error{options.error()});
    show_file_dialog(*s, context, options.value(), false, std::move(reply));
  };
  commands.push_back({.name = "dialog.save", .permission = grant, .args = {}, .handler = {}});
  commands.back().handler = [s](const Json& args, const CommandContext& context, Reply reply) {
    auto options = parse_save_dialog(args);
    if (!options) return reply(Error{options.error()});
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
                        .args = {{.key = "message", .type = bridge::ArgType::kString}},
                        .handler = {}});
    commands.back().handler = [s, m](const Json& args, const CommandContext& context, Reply reply) {
      auto options = parse_message_dialog(m.name, args, m.buttons);
      if (!options) return reply(Error{options.error()});
      show_message_dialog(*s, context, options.value(), m.buttons != MessageButtons::kOk,
                          std::move(reply));
    };
  }
  for (Command& command : commands)
    if (auto added = registry.add(std::move(command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
