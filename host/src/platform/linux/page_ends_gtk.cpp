// When a window's page goes away, on WebKitGTK: a new load starts in its web view (reload,
// navigation, the reload after a crash), its web process ends, or the window is destroyed.

#include <memory>
#include <string>
#include <utility>

#include "platform/linux/native_handles.h"
#include "platform/window_control.h"

namespace zentrova::platform {
namespace {

struct PageWatch {
  std::string label;
  std::function<void(const std::string&)> on_end;
};

void free_watch(gpointer data, GClosure* /*closure*/) {
  delete static_cast<PageWatch*>(data);
}

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  // Same-document navigations (history API, fragments) emit nothing, so the page stays.
  if (event != WEBKIT_LOAD_STARTED) return;
  auto* watch = static_cast<PageWatch*>(data);
  watch->on_end(watch->label);
}

void on_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason /*reason*/,
                   gpointer data) {
  auto* watch = static_cast<PageWatch*>(data);
  watch->on_end(watch->label);
}

void on_destroyed(GtkWidget* /*window*/, gpointer data) {
  auto* watch = static_cast<PageWatch*>(data);
  watch->on_end(watch->label);
}

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, const PageWatch& watch) {
  g_signal_connect_data(instance, signal, G_CALLBACK(handler), new PageWatch(watch), free_watch,
                        static_cast<GConnectFlags>(0));
}

}  // namespace

void on_page_ends(WindowDirectory& windows, std::function<void(const std::string& label)> on_end) {
  WindowDirectory* directory = &windows;
  windows.on_window_created(
      [directory, on_end = std::move(on_end)](const std::string& label, NativeWindow* window) {
        const PageWatch watch{label, on_end};
        connect(gtk_window_of(window), "destroy", on_destroyed, watch);
        if (NativeWebView* view = directory->web_view(label)) {
          connect(web_view_of(view), "load-changed", on_load_changed, watch);
          connect(web_view_of(view), "web-process-terminated", on_terminated, watch);
        }
      });
}

}  // namespace zentrova::platform
