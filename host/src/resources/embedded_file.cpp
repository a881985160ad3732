#include "resources/embedded_file.h"

#include "resources/asset_server.h"
#include "resources/embedded_assets.h"

namespace zentrova::resources {

std::shared_ptr<const std::string> embedded_file(std::string_view path) {
  const AssetServer server(embedded_catalog(), "");
  // resolve() falls back to the index page; only the exact file will do.
  const EmbeddedAsset* asset = server.resolve(path);
  if (asset == nullptr || asset->path != path) return nullptr;
  Result<ServedAsset> file = server.serve(path);
  if (!file) return nullptr;
  return file.value().body;
}

}  // namespace zentrova::resources
