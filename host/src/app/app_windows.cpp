#include "app/app_windows.h"

#include <utility>

#include "app/crash_recovery.h"
#include "app/embedded_image.h"
#include "app/navigation_policy.h"
#include "app/splash_underlay.h"
#include "common/gobject_ptr.h"
#include "platform/linux/native_handles.h"

namespace zentrova::app {
namespace {

gboolean on_web_view_close(WebKitWebView* view, gpointer /*data*/) {
  // window.close() in the page, or WebKitWebDriver ending its session.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(toplevel)) gtk_widget_destroy(toplevel);
  return TRUE;
}

}  // namespace

AppWindows::AppWindows(const config::AppConfig& config, WebKitWebContext* context,
                       bridge::PageBridge& bridge, WindowOptions options)
    : config_(config), context_(context), bridge_(bridge), options_(std::move(options)) {}

void AppWindows::create_all() {
  for (const config::WindowConfig& row : config_.windows) create(row);
}

WebKitWebView* AppWindows::create_automation_window() {
  config::WindowConfig row;
  row.label = "automation-" + std::to_string(++automation_windows_);
  row.page = "about:blank";
  row.title = row.label;
  row.size = {800, 600};
  return create(row);
}

WebKitWebView* AppWindows::create(const config::WindowConfig& row) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, row.title.c_str());
  gtk_window_set_default_size(window, row.size.width, row.size.height);
  gtk_window_set_resizable(window, row.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, row.decorations ? TRUE : FALSE);
  gtk_window_set_keep_above(window, row.always_on_top ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, row.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window, row.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, row.focus ? TRUE : FALSE);
  if (row.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (row.label == config::kSplashWindow) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
  }
  if (row.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = row.min_size->width;
    if (row.label == config::kMainWindow && options_.main_min_width_override) {
      geometry.min_width = *options_.main_min_width_override;
    }
    geometry.min_height = row.min_size->height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  // The window icon and the installed icon are the same artwork.
  if (auto icon = embedded_image("/desktop-app-icon.svg")) gtk_window_set_icon(window, icon.get());
  // The window shadow is drawn by the window manager on X11 and Wayland; the host has nothing to
  // switch.

  const bool automated = options_.automation &&
                         (row.label == config::kMainWindow || row.label.starts_with("automation-"));
  auto content = bridge_.content_manager_for(row.label);
  // The windows of the table share one web process (the later views are related to the first):
  // starting a second process would cost start-up time and tens of MB. Automated views keep their
  // own, as WebKitWebDriver expects of a view it drives.
  WebKitWebView* related = nullptr;
  if (!options_.automation && !windows_.empty()) related = windows_.begin()->second.view;
  auto* view = WEBKIT_WEB_VIEW(related != nullptr
                                   ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                  "user-content-manager", content.get(), nullptr)
                                   : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                                  "user-content-manager", content.get(),
                                                  "is-controlled-by-automation",
                                                  automated ? TRUE : FALSE, nullptr));
  // A transparent window needs an RGBA visual and a web view without a background of its own,
  // and only means something under a compositing manager: without one an RGBA window shows black.
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  if (row.transparent && gdk_screen_is_composited(screen) != FALSE) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
      gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
      const GdkRGBA clear{0, 0, 0, 0};
      webkit_web_view_set_background_color(view, &clear);
    }
  }
  // An opaque splash shows the page's look before its first frame; a transparent one shows
  // nothing until then, which needs no cover.
  if (row.label == config::kSplashWindow &&
      gtk_widget_get_visual(GTK_WIDGET(window)) == gdk_screen_get_system_visual(screen)) {
    paint_splash_underlay(window);
    // The web view draws its own background before the page's first frame; a clear one lets the
    // underlay show through until the page (whose background is opaque) has drawn.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, options_.automation ? TRUE : FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  bridge_.attach(row.label, view);
  install_navigation_policy(view, config_);
  g_signal_connect(view, "close", G_CALLBACK(on_web_view_close), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));

  auto& destroy_context = destroy_contexts_.emplace_back(
      std::make_unique<DestroyContext>(DestroyContext{this, row.label}));
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), destroy_context.get());
  windows_[row.label] = Entry{.window = window, .view = view};

  const std::string page = row.label == config::kMainWindow && !options_.main_page_override.empty()
                               ? options_.main_page_override
                               : row.page;
  const std::string page_url = page == "about:blank" ? page : config_.page_url(page);
  recover_from_web_process_crashes(view, window, row.label, page_url);
  // The page loads (and runs) even while its window is hidden.
  webkit_web_view_load_uri(view, page_url.c_str());
  if (row.visible) gtk_widget_show(GTK_WIDGET(window));
  for (const CreatedCallback& callback : created_callbacks_)
    callback(row.label, platform::native(window));
  return view;
}

void AppWindows::on_destroyed(GtkWidget* /*widget*/, gpointer data) {
  auto& context = *static_cast<DestroyContext*>(data);
  context.owner->windows_.erase(context.label);
  if (context.label == config::kMainWindow && context.owner->options_.on_main_closed) {
    context.owner->options_.on_main_closed();
  }
}

GtkWindow* AppWindows::gtk_window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.window;
}

WebKitWebView* AppWindows::gtk_web_view(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.view;
}

platform::NativeWindow* AppWindows::window(std::string_view label) const {
  return platform::native(gtk_window(label));
}

platform::NativeWebView* AppWindows::web_view(std::string_view label) const {
  return platform::native(gtk_web_view(label));
}

void AppWindows::on_window_created(CreatedCallback callback) {
  created_callbacks_.push_back(std::move(callback));
}

}  // namespace zentrova::app
