#include "app/app_windows.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/window_control.h"
#include "resources/embedded_file.h"

namespace zentrova::app {
namespace {

constexpr std::array kWindowIconFiles{"/desktop-app-icon-32.png", "/desktop-app-icon-128.png"};

}  // namespace

platform::WebWindowSpec window_spec(const config::WindowConfig& row, const WindowOptions& options) {
  platform::WebWindowSpec spec{.label = row.label,
                               .title = row.title,
                               .size = {row.size.width, row.size.height},
                               .resizable = row.resizable,
                               .decorations = row.decorations,
                               .always_on_top = row.always_on_top,
                               .skip_taskbar = row.skip_taskbar,
                               .focus_on_map = row.focus,
                               .centered = row.centered,
                               .transparent = row.transparent};
  if (row.min_size) {
    spec.min_size = platform::WindowSize{row.min_size->width, row.min_size->height};
    if (row.label == config::kMainWindow && options.main_min_width_override)
      spec.min_size->width = *options.main_min_width_override;
  }
  // The window icon and the installed icon are the same artwork: the build rasterises
  // desktop-app-icon.svg at the sizes window managers ask for most.
  for (const char* path : kWindowIconFiles)
    if (auto icon = resources::embedded_file(path)) spec.icons.push_back(std::move(icon));
  if (row.label == config::kSplashWindow) {
    spec.splash = true;
    spec.splash_underlay = true;
  }
  spec.automated = options.automation &&
                   (row.label == config::kMainWindow || row.label.starts_with("automation-"));
  spec.developer_extras = options.automation;
  return spec;
}

PageLoadPlan page_load_plan(const std::vector<config::WindowConfig>& rows) {
  PageLoadPlan plan;
  const bool has_main = std::any_of(rows.begin(), rows.end(), [](const config::WindowConfig& row) {
    return row.label == config::kMainWindow;
  });
  for (const config::WindowConfig& row : rows)
    (!has_main || row.label == config::kMainWindow ? plan.now : plan.later).push_back(row.label);
  return plan;
}

std::string window_page_url(const config::AppConfig& config, const config::WindowConfig& row,
                            const WindowOptions& options) {
  const std::string page = row.label == config::kMainWindow && !options.main_page_override.empty()
                               ? options.main_page_override
                               : row.page;
  return page == "about:blank" ? page : config.page_url(page);
}

AppWindows::AppWindows(const config::AppConfig& config, platform::WebEngine& engine,
                       bridge::PageBridge& bridge, WindowOptions options)
    : config_(config), engine_(engine), bridge_(bridge), options_(std::move(options)) {}

void AppWindows::create_all() {
  PageLoadPlan plan = page_load_plan(config_.windows);
  const auto row_of = [this](const std::string& label) -> const config::WindowConfig& {
    return *std::find_if(config_.windows.begin(), config_.windows.end(),
                         [&label](const config::WindowConfig& row) { return row.label == label; });
  };
  // The page the user waits for loads before anything else is made: its web process starts with
  // that load, and making or showing the other windows first would delay the start.
  for (const std::string& label : plan.now) {
    create(row_of(label));
    load_page(label);
  }
  for (const std::string& label : plan.later) create(row_of(label));
  later_pages_ = std::move(plan.later);
  // Under automation every view has its own web process anyway, and a splash process started
  // while a test ends its session would outlive the host for a while: all pages load at once.
  if (options_.automation) load_later_pages();
  for (const config::WindowConfig& row : config_.windows)
    if (platform::NativeWindow* created = window(row.label); created != nullptr && row.visible)
      platform::show(created);
}

void AppWindows::load_later_pages() {
  for (const std::string& label : std::exchange(later_pages_, {})) {
    if (web_view(label) == nullptr) continue;  // closed by the hand-over
    g_debug("start-up: the main page is not ready yet; the %s window loads its page",
            label.c_str());
    load_page(label);
  }
}

platform::NativeWebView* AppWindows::create_automation_window() {
  config::WindowConfig row;
  row.label = "automation-" + std::to_string(++automation_windows_);
  row.page = "about:blank";
  row.title = row.label;
  row.size = {800, 600};
  platform::NativeWebView* view = create(row);
  load_page(row.label);
  if (platform::NativeWindow* created = window(row.label)) platform::show(created);
  return view;
}

platform::NativeWebView* AppWindows::create(const config::WindowConfig& row) {
  platform::WebWindowSpec spec = window_spec(row, options_);
  // Each view has a web process of its own, started with its first load. The splash's view loads
  // only on a slow start (see page_load_plan), so a usual start runs one. Sharing the main view's
  // process is not an option: a view related to the hidden main view, made after it, made the web
  // process crash at start.
  const std::string label = row.label;
  spec.on_destroyed = [this, label] { destroyed(label); };
  spec.on_process_ended = [this, label](platform::PageProcessEnd reason) {
    process_ended(label, reason);
  };
  const platform::WebWindow created = engine_.create_window(spec);
  bridge_.attach(label, created.view);
  windows_[label] = created;

  page_urls_[label] = window_page_url(config_, row, options_);
  recoveries_.try_emplace(label, label);
  for (const CreatedCallback& callback : created_callbacks_) callback(label, created.window);
  return created.view;
}

void AppWindows::load_page(const std::string& label) {
  // The page loads (and runs) even while its window is hidden.
  if (platform::NativeWebView* view = web_view(label)) platform::load_url(view, page_urls_[label]);
}

void AppWindows::destroyed(const std::string& label) {
  bridge_.detach(label);
  windows_.erase(label);
  if (label == config::kMainWindow && options_.on_main_closed) options_.on_main_closed();
}

void AppWindows::process_ended(const std::string& label, platform::PageProcessEnd reason) {
  auto recovery = recoveries_.find(label);
  if (recovery == recoveries_.end()) return;
  switch (recovery->second.on_process_ended(reason, RestartBudget::Clock::now())) {
    case RecoveryStep::kNothing:
      return;
    case RecoveryStep::kReload:
      if (platform::NativeWebView* view = web_view(label))
        platform::load_url(view, page_urls_[label]);
      return;
    case RecoveryStep::kAskUser:
      ask_to_reload(window(label), [this, label] {
        if (platform::NativeWebView* view = web_view(label)) platform::reload(view);
      });
      return;
  }
}

platform::NativeWindow* AppWindows::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.window;
}

platform::NativeWebView* AppWindows::web_view(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.view;
}

void AppWindows::on_window_created(CreatedCallback callback) {
  created_callbacks_.push_back(std::move(callback));
}

}  // namespace zentrova::app
