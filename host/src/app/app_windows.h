#pragma once

// Creates the windows of the window table, each with its web view loading its embedded page, and
// finds them by label for as long as they exist.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/page_bridge.h"
#include "config/app_config.h"
#include "platform/window_directory.h"

namespace zentrova::app {

struct WindowOptions {
  /// Web views are driven by WebKitWebDriver (end-to-end tests).
  bool automation = false;
  /// Page of the main window when it differs from the table (automation only).
  std::string main_page_override;
  /// Minimum width of the main window when it differs from the table (automation only).
  std::optional<int> main_min_width_override;
  /// Runs once when the main window is gone; the process ends there.
  std::function<void()> on_main_closed;
};

class AppWindows final : public platform::WindowDirectory {
 public:
  /// All must outlive this object.
  AppWindows(const config::AppConfig& config, WebKitWebContext* context, bridge::PageBridge& bridge,
             WindowOptions options);
  AppWindows(const AppWindows&) = delete;
  AppWindows& operator=(const AppWindows&) = delete;
  AppWindows(AppWindows&&) = delete;
  AppWindows& operator=(AppWindows&&) = delete;
  ~AppWindows() override = default;

  /// Creates every window of the table in order: visible ones shown, the others hidden.
  void create_all();

  /// Automation only: a new window for a WebKitWebDriver "new window" request, labelled
  /// "automation-<n>". It holds no grant, as no window outside the table does.
  WebKitWebView* create_automation_window();

  [[nodiscard]] platform::NativeWindow* window(std::string_view label) const override;
  [[nodiscard]] platform::NativeWebView* web_view(std::string_view label) const override;
  void on_window_created(CreatedCallback callback) override;

  /// The GTK objects behind window() and web_view(), for the application shell.
  [[nodiscard]] GtkWindow* gtk_window(std::string_view label) const;
  [[nodiscard]] WebKitWebView* gtk_web_view(std::string_view label) const;

 private:
  struct Entry {
    GtkWindow* window = nullptr;  // owned by GTK's toplevel list until destroyed
    WebKitWebView* view = nullptr;
  };
  struct DestroyContext {
    AppWindows* owner;
    std::string label;
  };

  WebKitWebView* create(const config::WindowConfig& row);
  static void on_destroyed(GtkWidget* widget, gpointer data);

  const config::AppConfig& config_;
  WebKitWebContext* context_;
  bridge::PageBridge& bridge_;
  WindowOptions options_;
  std::map<std::string, Entry, std::less<>> windows_;
  std::vector<CreatedCallback> created_callbacks_;
  std::vector<std::unique_ptr<DestroyContext>> destroy_contexts_;
  int automation_windows_ = 0;
};

}  // namespace zentrova::app
