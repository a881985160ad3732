#pragma once

// The native handles of the Linux backend: a NativeWindow is a GtkWindow, a NativeWebView a
// WebKitWebView. Only code of this backend (and the GTK application shell) converts them.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/window_directory.h"

namespace zentrova::platform {

inline GtkWindow* gtk_window_of(NativeWindow* window) {
  return reinterpret_cast<GtkWindow*>(window);
}
inline WebKitWebView* web_view_of(NativeWebView* view) {
  return reinterpret_cast<WebKitWebView*>(view);
}
inline NativeWindow* native(GtkWindow* window) {
  return reinterpret_cast<NativeWindow*>(window);
}
inline NativeWebView* native(WebKitWebView* view) {
  return reinterpret_cast<NativeWebView*>(view);
}

}  // namespace zentrova::platform
