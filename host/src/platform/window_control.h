#pragma once

// Queries and actions on one native window, for the window.* commands, the notification's
// activation and the splash hand-over. Main thread only. One implementation per platform
// (src/platform/<os>/window_*.cpp).

#include <functional>
#include <string>

#include "platform/window_directory.h"

namespace zentrova::platform {

/// A window's inner size in physical pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};

WindowSize inner_size(NativeWindow* window);
double scale_factor(NativeWindow* window);
bool is_fullscreen(NativeWindow* window);
bool is_maximized(NativeWindow* window);
bool is_visible(NativeWindow* window);
std::string title(NativeWindow* window);
/// "dark" or "light": the desktop theme the window is drawn with.
std::string theme(NativeWindow* window);

/// Shows the window where the window manager places it, without asking for the focus.
void show(NativeWindow* window);
/// Shows the window and brings it to the front with the keyboard focus.
void show_and_focus(NativeWindow* window);
void hide(NativeWindow* window);
/// Keeps the window above the others (the splash).
void keep_above(NativeWindow* window);
/// Asks the window to close, as its close button does.
void close(NativeWindow* window);
/// Destroys the window at once.
void destroy(NativeWindow* window);
void minimize(NativeWindow* window);
void maximize(NativeWindow* window);
void unmaximize(NativeWindow* window);
void set_fullscreen(NativeWindow* window, bool fullscreen);
/// Logical pixels; the window keeps its minimum size.
void resize(NativeWindow* window, int width, int height);
/// Hands a drag of the window to the window manager (the page saw the primary button go down).
void start_dragging(NativeWindow* window);

/// Calls `on_resized` with the new inner size whenever it changes, for as long as the window lives.
void watch_size(NativeWindow* window, std::function<void(WindowSize)> on_resized);

/// Calls `on_end` with a window's label whenever the page in that window goes away: a new page
/// load starts (reload, navigation), its web process ends, or the window is destroyed. Whatever the
/// page left running on the host for itself ends there.
void on_page_ends(WindowDirectory& windows, std::function<void(const std::string& label)> on_end);

}  // namespace zentrova::platform
