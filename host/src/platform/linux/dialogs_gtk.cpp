// File and message dialogs on GTK: GtkFileChooserNative (portal-aware) and GtkMessageDialog.
// Both are shown without blocking the main loop; the answer goes out from their "response".

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

#include "common/gobject_ptr.h"
#include "platform/dialogs.h"
#include "platform/linux/native_handles.h"

namespace zentrova::platform {
namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // Extensions come without their dot: "png" gives "*.png", while "*" stays bare so that names
      // without a dot match too.
      std::string pattern = extension == "*" ? "*" : "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

// Carries one file dialog from show_file_dialog() to its response. GTK does not keep a native
// dialog alive as it does a toplevel window, so this reference has to last until the answer.
struct FileDialogRun {
  GObjectPtr<GtkFileChooserNative> dialog;  // released once the answer is out
  std::function<void(std::vector<std::string>)> done;
};

void on_file_response(GtkNativeDialog* native, gint response, gpointer data) {
  // Takes the run back from the signal data, so one dialog can deliver one answer. The dialog
  // reference goes with it, after done has returned.
  std::unique_ptr<FileDialogRun> run(static_cast<FileDialogRun*>(data));
  std::vector<std::string> paths;  // cancelled: nothing chosen
  if (response == GTK_RESPONSE_ACCEPT) {
    // The caller owns both the list and its strings, hence the copies into paths before both are
    // freed.
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
    for (GSList* it = files; it; it = it->next) paths.emplace_back(static_cast<char*>(it->data));
    g_slist_free_full(files, g_free);
  }
  run->done(std::move(paths));
}

// Holds no dialog reference: GTK owns a toplevel window until gtk_widget_destroy().
struct MessageRun {
  std::function<void(bool)> done;
};

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<MessageRun> run(static_cast<MessageRun*>(data));
  // Closing the window or pressing Escape gives another response code and so counts as not
  // accepted.
  bool accepted = response == GTK_RESPONSE_ACCEPT;
  // Destroyed before done runs, so that a callback which opens another dialog does not leave this
  // one on the screen.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  run->done(accepted);
}

}  // namespace

void show_file_dialog(NativeWindow* parent, const FileDialogOptions& options, bool save,
                      std::function<void(std::vector<std::string> paths)> done) {
  const char* default_title = save ? "Save File" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title ? options.title->c_str() : default_title, gtk_window_of(parent),
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple ? TRUE : FALSE);
  // The answer is read as local file names, which remote locations may not have.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (options.default_path) {
    std::filesystem::path path(*options.default_path);
    std::error_code code;
    // With the error code, a path that is missing or cannot be examined gives false instead of
    // throwing, and is then split as a file path. For "/tmp/a.txt" the dialog starts in "/tmp",
    // and a save dialog also proposes "a.txt"; a bare "a.txt" has no parent, so only the name is
    // proposed.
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
  // The run takes over the reference from gtk_file_chooser_native_new(); the plain pointer stays
  // usable below because the run lives until the response.
  auto* run = new FileDialogRun{adopt(dialog), std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_message_dialog(NativeWindow* parent, const MessageDialogOptions& options,
                         std::function<void(bool accepted)> done) {
  GtkMessageType type = options.kind == MessageKind::kWarning ? GTK_MESSAGE_WARNING
                        : options.kind == MessageKind::kError ? GTK_MESSAGE_ERROR
                                                              : GTK_MESSAGE_INFO;
  // Texts go in as "%s" arguments, so a percent sign in them is not read as a format. With a
  // title, the title is the headline and the message the smaller text below; without one, the
  // message is the headline.
  GtkWidget* dialog = gtk_message_dialog_new(
      gtk_window_of(parent),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", options.title ? options.title->c_str() : options.message.c_str());
  if (options.title)
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), options.title ? options.title->c_str() : "");
  if (options.cancel_label)
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.cancel_label->c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), options.ok_label.c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  auto* run = new MessageRun{std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), run);
  gtk_widget_show(dialog);
}

}  // namespace zentrova::platform
