#pragma once

// Finds the application's windows by label. Windows are addressed by label only; an operation on
// a label whose window no longer exists finds nullptr and is skipped without error.

#include <functional>
#include <string>
#include <string_view>

namespace zentrova::platform {

/// The platform's window and the web view inside it (a GtkWindow and a WebKitWebView on Linux).
/// Portable code never looks inside them: it only hands them back to the platform's functions.
struct NativeWindow;
struct NativeWebView;

class WindowDirectory {
 public:
  using CreatedCallback = std::function<void(const std::string& label, NativeWindow* window)>;

  WindowDirectory() = default;
  WindowDirectory(const WindowDirectory&) = delete;
  WindowDirectory& operator=(const WindowDirectory&) = delete;
  WindowDirectory(WindowDirectory&&) = delete;
  WindowDirectory& operator=(WindowDirectory&&) = delete;
  virtual ~WindowDirectory() = default;

  /// The window of that label, or nullptr once it is closed (or never existed). Main thread only.
  [[nodiscard]] virtual NativeWindow* window(std::string_view label) const = 0;
  /// The web view inside that window, or nullptr. Main thread only.
  [[nodiscard]] virtual NativeWebView* web_view(std::string_view label) const = 0;
  /// Calls `callback` for every window when it is created (windows are created after the commands
  /// are registered, so facilities that follow window signals subscribe here). Main thread only.
  virtual void on_window_created(CreatedCallback callback) = 0;
};

}  // namespace zentrova::platform
