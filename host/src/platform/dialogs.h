#pragma once

// The native file and message dialogs. Both are shown without blocking the main loop and answer
// through their callback on the main thread. One implementation per platform
// (src/platform/<os>/dialogs_*.cpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_directory.h"

namespace zentrova::platform {

struct FileFilter {
  std::string name;
  /// Without the dot ("png"); "*" for any.
  std::vector<std::string> extensions;
};

struct FileDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
  bool multiple = false;
};

enum class MessageKind { kInfo, kWarning, kError };

struct MessageDialogOptions {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::kInfo;
  std::string ok_label;
  /// Absent for the one-button message dialog.
  std::optional<std::string> cancel_label;
};

/// Shows an open (`save` false) or save dialog over `parent` (nullptr: none); `done` receives the
/// chosen local paths, none when the user cancelled.
void show_file_dialog(NativeWindow* parent, const FileDialogOptions& options, bool save,
                      std::function<void(std::vector<std::string> paths)> done);

/// Shows a modal message over `parent` (nullptr: none); `done` receives true when the user pressed
/// the OK button, false for the cancel button or a dismissed dialog.
void show_message_dialog(NativeWindow* parent, const MessageDialogOptions& options,
                         std::function<void(bool accepted)> done);

}  // namespace zentrova::platform
