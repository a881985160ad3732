#pragma once

// Maps a request path of the app scheme to an embedded file and prepares the answer: the
// decompressed bytes, the MIME type and, for HTML pages, the content-security policy with the
// script digests added.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.h"
#include "resources/embedded_assets.h"

namespace zentrova::resources {

struct ServedAsset {
  /// The table key that answered ("/login.html" for a request of "/login").
  std::string path;
  std::shared_ptr<const std::string> body;
  std::string mime_type;
  /// Set for HTML pages only.
  std::optional<std::string> csp;
};

/// MIME type by file extension; "application/octet-stream" when unknown.
std::string_view mime_type_for(std::string_view path);

class AssetServer {
 public:
  /// `base_csp` is the configured policy; `catalog` must outlive the server.
  AssetServer(AssetCatalog catalog, std::string base_csp);

  /// The entry for a request path: the exact path, else path + ".html", else path +
  /// "/index.html" ("index.html" after a trailing "/"), else "/index.html". nullptr only when the
  /// table has no "/index.html" either.
  [[nodiscard]] const EmbeddedAsset* resolve(std::string_view request_path) const;

  /// The policy of a page: the base policy with the global script digests and the page's own
  /// inline-script digests added to script-src.
  [[nodiscard]] std::string csp_for(const EmbeddedAsset& page) const;

  /// Resolves and decompresses. Thread-safe.
  [[nodiscard]] Result<ServedAsset> serve(std::string_view request_path) const;

 private:
  static Result<std::shared_ptr<const std::string>> decode(const EmbeddedAsset& asset);

  AssetCatalog catalog_;
  std::string base_csp_;
  std::unordered_map<std::string_view, const EmbeddedAsset*> by_path_;
};

}  // namespace zentrova::resources
