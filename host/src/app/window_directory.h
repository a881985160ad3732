#pragma once

// Finds the application's windows by label. Windows are addressed by label only; an operation on
// a label whose window no longer exists finds nullptr and is skipped without error.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace zentrova::app {

class WindowDirectory {
 public:
  using CreatedCallback = std::function<void(const std::string& label, GtkWindow* window)>;

  WindowDirectory() = default;
  WindowDirectory(const WindowDirectory&) = delete;
  WindowDirectory& operator=(const WindowDirectory&) = delete;
  WindowDirectory(WindowDirectory&&) = delete;
  WindowDirectory& operator=(WindowDirectory&&) = delete;
  virtual ~WindowDirectory() = default;

  /// The window of that label, or nullptr once it is closed (or never existed). Main thread only.
  [[nodiscard]] virtual GtkWindow* window(std::string_view label) const = 0;
  /// The web view inside that window, or nullptr. Main thread only.
  [[nodiscard]] virtual WebKitWebView* web_view(std::string_view label) const = 0;
  /// Calls `callback` for every window when it is created (windows are created after the commands
  /// are registered, so facilities that follow window signals subscribe here). Main thread only.
  virtual void on_window_created(CreatedCallback callback) = 0;
};

}  // namespace zentrova::app
