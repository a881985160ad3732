/*
 * Decodes an in-memory PNG through a GdkPixbufLoader, giving nullptr for empty or undecodable
 * bytes.
 */
#include "platform/linux/image_gdk.h"

namespace zentrova::platform {

GObjectPtr<GdkPixbuf> decode_png(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                              bytes.size(), nullptr) == FALSE ||
      gdk_pixbuf_loader_close(loader.get(), nullptr) == FALSE) {
    return nullptr;
  }
  // The loader owns the pixbuf, so the result needs its own reference to outlive it.
  return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace zentrova::platform
