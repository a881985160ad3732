#pragma once

// Creates the windows of the window table through the platform's web engine, each with its view
// loading its embedded page, and finds them by label for as long as they exist. What each window
// is (page, look, role, shared web process, crash recovery) is decided here; the engine only
// builds it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/crash_recovery.h"
#include "bridge/page_bridge.h"
#include "config/app_config.h"
#include "platform/web_engine.h"
#include "platform/window_directory.h"

namespace zentrova::app {

struct WindowOptions {
  /// Web views are driven by the automation session (end-to-end tests).
  bool automation = false;
  /// Page of the main window when it differs from the table (automation only).
  std::string main_page_override;
  /// Minimum width of the main window when it differs from the table (automation only).
  std::optional<int> main_min_width_override;
  /// Runs once when the main window is gone; the process ends there.
  std::function<void()> on_main_closed;
};

/// What the window of `row` is made with: its look and role from the table, the main window's
/// minimum width override, the icon and, for the splash, the underlay with its logo.
platform::WebWindowSpec window_spec(const config::WindowConfig& row, const WindowOptions& options);

/// When the windows of the table load their pages: the main window's at once, the others (the
/// splash) only if the main page has not reported ready `kLaterPagesDelayMs` after the windows
/// were made. Loading the splash page beside the main one (then in one shared web process) held
/// the main page back by tens of milliseconds; starting a process for it costs more. The splash's
/// look is painted natively from its first moment (its ring at rest), so a start that ends
/// sooner never needs its page, and a slower one gets the turning ring. Without a main window in
/// the table every page loads at once, in table order.
struct PageLoadPlan {
  std::vector<std::string> now;
  std::vector<std::string> later;
};
PageLoadPlan page_load_plan(const std::vector<config::WindowConfig>& rows);

/// How long after the windows are made the pages of `PageLoadPlan::later` load, if their windows
/// are still there (the hand-over closes the splash).
inline constexpr unsigned kLaterPagesDelayMs = 1500;

/// The URL the window of `row` loads: its table page (or the main page override) on the app
/// scheme; "about:blank" as it is.
std::string window_page_url(const config::AppConfig& config, const config::WindowConfig& row,
                            const WindowOptions& options);

class AppWindows final : public platform::WindowDirectory {
 public:
  /// All must outlive this object.
  AppWindows(const config::AppConfig& config, platform::WebEngine& engine,
             bridge::PageBridge& bridge, WindowOptions options);
  AppWindows(const AppWindows&) = delete;
  AppWindows& operator=(const AppWindows&) = delete;
  AppWindows(AppWindows&&) = delete;
  AppWindows& operator=(AppWindows&&) = delete;
  ~AppWindows() override = default;

  /// Creates the windows whose page `page_load_plan` loads at once and loads those pages, then
  /// creates the others, then shows the windows the table marks visible (the others stay hidden).
  void create_all();

  /// Loads the pages that `page_load_plan` leaves for later, in windows that are still there;
  /// once: later calls do nothing.
  void load_later_pages();

  /// Automation only: a new window for the automation session's "new window" request, labelled
  /// "automation-<n>". It holds no grant, as no window outside the table does.
  platform::NativeWebView* create_automation_window();

  [[nodiscard]] platform::NativeWindow* window(std::string_view label) const override;
  [[nodiscard]] platform::NativeWebView* web_view(std::string_view label) const override;
  void on_window_created(CreatedCallback callback) override;

 private:
  platform::NativeWebView* create(const config::WindowConfig& row);
  void load_page(const std::string& label);
  void destroyed(const std::string& label);
  void process_ended(const std::string& label, platform::PageProcessEnd reason);

  const config::AppConfig& config_;
  platform::WebEngine& engine_;
  bridge::PageBridge& bridge_;
  WindowOptions options_;
  std::map<std::string, platform::WebWindow, std::less<>> windows_;
  // Kept after a window is gone: its web process may report its end afterwards.
  std::map<std::string, PageRecovery, std::less<>> recoveries_;
  std::map<std::string, std::string, std::less<>> page_urls_;
  std::vector<CreatedCallback> created_callbacks_;
  int automation_windows_ = 0;
  std::vector<std::string> later_pages_;
};

}  // namespace zentrova::app
