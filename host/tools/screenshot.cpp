// Saves the whole X screen as a PNG: `zentrova-screenshot <file.png>`. Used by scripts/run and the
// end-to-end tests to capture windows that WebKitWebDriver cannot see (the splash), without
// requiring an image tool on the machine.

#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zentrova-screenshot <file.png>\n");
    return 2;
  }
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    std::fprintf(stderr, "zentrova-screenshot: cannot open the display (is DISPLAY set?)\n");
    return 1;
  }
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* image = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                gdk_window_get_height(root));
  if (image == nullptr) {
    std::fprintf(stderr, "zentrova-screenshot: could not read the screen\n");
    return 1;
  }
  GError* failure = nullptr;
  const gboolean saved = gdk_pixbuf_save(image, argv[1], "png", &failure, nullptr);
  g_object_unref(image);
  if (saved == FALSE) {
    std::fprintf(stderr, "zentrova-screenshot: cannot write %s: %s\n", argv[1], failure->message);
    g_error_free(failure);
    return 1;
  }
  return 0;
}
