// Window control on GTK 3. Sizes: GTK works in logical pixels; the queries that report physical
// pixels multiply by the window's scale factor.

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/native_handles.h"
#include "platform/window_control.h"

namespace zentrova::platform {
namespace {

// The GdkWindow exists only once the widget is realized, so before that any state reads as not
// set.
bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & state) != 0;
}

// State of one watch_size call. The starting size of -1 by -1 matches no real window, so the first
// configure event is reported whatever its size.
struct SizeWatch {
  std::function<void(WindowSize)> on_resized;
  WindowSize last{-1, -1};
};

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* /*event*/, gpointer data) {
  auto* watch = static_cast<SizeWatch*>(data);
  WindowSize size = inner_size(native(GTK_WINDOW(widget)));
  // GTK sends configure events for moves as well as resizes, so only a changed size is passed on.
  // Sizes are compared in physical pixels: a window staying at 800x600 while its scale goes from 1
  // to 2 counts as resized, to 1600x1200.
  if (size.width != watch->last.width || size.height != watch->last.height) {
    // Stored before the callback runs, so an event of the same size arriving during the callback
    // is not reported again.
    watch->last = size;
    watch->on_resized(size);
  }
  return FALSE;  // let GTK handle it too
}

// GLib calls this when the signal connection goes away, at the latest with the window; it is the
// one place a watch is freed.
void free_watch(gpointer data, GClosure* /*closure*/) {
  delete static_cast<SizeWatch*>(data);
}

}  // namespace

// At scale 2 a logical 800x600 gives 1600x1200. resize takes logical pixels, so passing this
// result to it unchanged would double such a window.
WindowSize inner_size(NativeWindow* window) {
  GtkWindow* gtk = gtk_window_of(window);
  int width = 0;
  int height = 0;
  gtk_window_get_size(gtk, &width, &height);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk));
  return {width * scale, height * scale};
}

double scale_factor(NativeWindow* window) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(gtk_window_of(window)));
}

bool is_fullscreen(NativeWindow* window) {
  return has_state(gtk_window_of(window), GDK_WINDOW_STATE_FULLSCREEN);
}

bool is_maximized(NativeWindow* window) {
  return gtk_window_is_maximized(gtk_window_of(window)) == TRUE;
}

bool is_visible(NativeWindow* window) {
  return gtk_widget_get_visible(GTK_WIDGET(gtk_window_of(window))) == TRUE;
}

std::string title(NativeWindow* window) {
  const char* text = gtk_window_get_title(gtk_window_of(window));
  return text ? text : "";
}

std::string theme(NativeWindow* window) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(gtk_window_of(window)));
  gboolean prefer_dark = FALSE;
  // g_object_get hands over a copy of the string, which g_autofree releases on return.
  g_autofree gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme, nullptr);
  // Either sign is enough: "Adwaita-dark" gives "dark" even with the preference off.
  bool dark = prefer_dark || (theme && g_str_has_suffix(theme, "-dark")) ||
              (theme && g_str_has_suffix(theme, ":dark"));
  return dark ? "dark" : "light";
}

void show(NativeWindow* window) {
  gtk_widget_show(GTK_WIDGET(gtk_window_of(window)));
}

void show_and_focus(NativeWindow* window) {
  gtk_widget_show(GTK_WIDGET(gtk_window_of(window)));
  gtk_window_present(gtk_window_of(window));
}

void hide(NativeWindow* window) {
  gtk_widget_hide(GTK_WIDGET(gtk_window_of(window)));
}

void keep_above(NativeWindow* window) {
  gtk_window_set_keep_above(gtk_window_of(window), TRUE);
}

// Asks as the title bar's close button would, so a delete-event handler can still refuse; destroy
// gives it no such chance.
void close(NativeWindow* window) {
  gtk_window_close(gtk_window_of(window));
}

void destroy(NativeWindow* window) {
  gtk_widget_destroy(GTK_WIDGET(gtk_window_of(window)));
}

void minimize(NativeWindow* window) {
  gtk_window_iconify(gtk_window_of(window));
}

// A request to the window manager, so is_maximized may still give the old answer right afterwards.
void maximize(NativeWindow* window) {
  gtk_window_maximize(gtk_window_of(window));
}

void unmaximize(NativeWindow* window) {
  gtk_window_unmaximize(gtk_window_of(window));
}

void set_fullscreen(NativeWindow* window, bool fullscreen) {
  if (fullscreen) {
    gtk_window_fullscreen(gtk_window_of(window));
  } else {
    gtk_window_unfullscreen(gtk_window_of(window));
  }
}

void resize(NativeWindow* window, int width, int height) {
  gtk_window_resize(gtk_window_of(window), width, height);
}

void start_dragging(NativeWindow* window) {
  GtkWindow* gtk = gtk_window_of(window);
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(gtk));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  int x = 0;
  int y = 0;
  // Root-window coordinates, as gtk_window_begin_move_drag expects.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The page saw the primary button go down; the window manager takes the drag from here.
  gtk_window_begin_move_drag(gtk, 1, x, y, gtk_get_current_event_time());
}

void watch_size(NativeWindow* window, std::function<void(WindowSize)> on_resized) {
  // The signal connection takes ownership through free_watch. Each call adds a separate watch with
  // its own last size.
  auto* watch = new SizeWatch{std::move(on_resized)};
  g_signal_connect_data(gtk_window_of(window), "configure-event", G_CALLBACK(on_configure), watch,
                        free_watch, GConnectFlags{});
}

}  // namespace zentrova::platform
