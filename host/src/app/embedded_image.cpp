/*
 * Turns a file of the embedded catalog into a pixbuf: resolve() finds the asset, serve() yields
 * its bytes, and a gdk-pixbuf loader decodes them. A failure at any of these steps ends in nullptr
 * without a log line.
 */
#include "app/embedded_image.h"

#include <string>

#include "resources/asset_server.h"
#include "resources/embedded_assets.h"

namespace zentrova::app {

GObjectPtr<GdkPixbuf> embedded_image(std::string_view path) {
  resources::AssetServer server(resources::embedded_catalog(), "");
  // resolve() falls back to the index page; only the exact file will do.
  const resources::EmbeddedAsset* asset = server.resolve(path);
  if (asset == nullptr || asset->path != path) return nullptr;
  Result<resources::ServedAsset> file = server.serve(path);
  if (!file) return nullptr;
  auto loader = adopt(gdk_pixbuf_loader_new());
  const std::string& bytes = *file.value().body;
  // Closing the loader ends the input, and only then does truncated data show up as an error, so
  // both results count.
  if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                              bytes.size(), nullptr) == FALSE ||
      gdk_pixbuf_loader_close(loader.get(), nullptr) == FALSE) {
    return nullptr;
  }
  // The loader owns the pixbuf it returns; the extra reference keeps the image alive once the
  // loader is released here.
  return retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace zentrova::app
