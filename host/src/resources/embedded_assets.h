#pragma once

// The table of files embedded into the executable: the UI build and the static pages, each
// compressed with Brotli, plus the script digests the content-security policy lists. The table is
// generated at build time by host/tools/embed_assets.

#include <cstddef>
#include <span>
#include <string_view>

namespace zentrova::resources {

struct EmbeddedAsset {
  /// Path from the root of the build, beginning with "/" ("/index.html").
  std::string_view path;
  /// The file's bytes, Brotli-compressed.
  std::string_view packed;
  /// Size of the file before compression.
  std::size_t raw_size = 0;
  /// For HTML pages: "'sha256-<base64>'" of each inline script of the page.
  std::span<const std::string_view> page_script_hashes;
};

struct AssetCatalog {
  std::span<const EmbeddedAsset> assets;
  /// "'sha256-<base64>'" of every script file of the build.
  std::span<const std::string_view> script_hashes;
};

/// The table compiled into this executable.
AssetCatalog embedded_catalog();

}  // namespace zentrova::resources
