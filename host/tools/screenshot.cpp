// Saves the whole X screen as a PNG, without requiring an image tool on the machine. Used by
// scripts/run on a headless machine and by benchmarks.
//
//   zentrova-screenshot <file.png>                       capture now
//   zentrova-screenshot --when splash|main <file.png>    wait (up to 60 s) until the app's splash
//                                                        or main window is mapped, let it paint,
//                                                        then capture
//   zentrova-screenshot --when splash-shown <file.png>   the splash as it first appears: one
//                                                        capture 300 ms after it is mapped
//
// A file name ending in ".bmp" is written as a BMP (easy to read in a test), any other as a PNG.
//
// Windows are recognised without a window manager: the splash by its splash-screen type, the main
// window by its title and its normal type.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool has_splash_type(Display* display, Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, type, 0, 16, False, XA_ATOM, &actual, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == splash;
  }
  if (data != nullptr) XFree(data);
  return found;
}

bool has_title(Display* display, Window window, const char* title) {
  char* name = nullptr;
  const bool match =
      XFetchName(display, window, &name) != 0 && name != nullptr && std::strcmp(name, title) == 0;
  if (name != nullptr) XFree(name);
  return match;
}

bool window_mapped_unchecked(Display* display, const std::string& which) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return false;
  }
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    const bool splash = has_splash_type(display, children[i]);
    found = which == "splash" ? splash : (!splash && has_title(display, children[i], "Zentrova"));
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Windows come and go while they are inspected; an X error about a vanished window just means
// "not this one".
bool window_mapped(Display* display, const std::string& which) {
  GdkDisplay* gdk_display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk_display);
  const bool found = window_mapped_unchecked(display, which);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  std::string which;
  const char* file = nullptr;
  if (argc == 2) {
    file = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--when") == 0) {
    which = argv[2];
    file = argv[3];
  }
  if (file == nullptr ||
      (!which.empty() && which != "splash" && which != "splash-shown" && which != "main")) {
    std::fprintf(stderr,
                 "usage: zentrova-screenshot [--when splash|splash-shown|main] <file.png>\n");
    return 2;
  }
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    std::fprintf(stderr, "zentrova-screenshot: cannot open the display (is DISPLAY set?)\n");
    return 1;
  }
  GdkWindow* root = gdk_get_default_root_window();
  auto capture = [root] {
    return gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                      gdk_window_get_height(root));
  };
  GdkPixbuf* image = nullptr;
  if (which.empty()) {
    image = capture();
  } else {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string window = which == "splash-shown" ? "splash" : which;
    while (!window_mapped(display, window)) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "zentrova-screenshot: no %s window appeared within 60 s\n",
                     window.c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (which == "splash-shown") {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first frame
      image = capture();
    } else if (which == "main") {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // let the page paint
      image = capture();
    } else {
      // The splash lives only until the UI is ready: keep the last capture taken while it was
      // still there (the most completely painted one), for at most 5 s.
      const auto splash_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (window_mapped(display, which) && std::chrono::steady_clock::now() < splash_deadline) {
        if (GdkPixbuf* latest = capture()) {
          if (image != nullptr) g_object_unref(image);
          image = latest;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
      }
    }
  }
  if (image == nullptr) {
    std::fprintf(stderr, "zentrova-screenshot: could not read the screen\n");
    return 1;
  }
  GError* failure = nullptr;
  const gboolean saved = gdk_pixbuf_save(
      image, file, g_str_has_suffix(file, ".bmp") ? "bmp" : "png", &failure, nullptr);
  g_object_unref(image);
  if (saved == FALSE) {
    std::fprintf(stderr, "zentrova-screenshot: cannot write %s: %s\n", file, failure->message);
    g_error_free(failure);
    return 1;
  }
  return 0;
}
