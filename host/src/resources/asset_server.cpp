/*
 * Answers request paths from a table of Brotli-compressed files. serve() picks an entry with
 * resolve(), unpacks it with decode(), takes the MIME type from the entry's own path and, for
 * HTML, builds the policy with csp_for(). The constructor fills the path index and the const
 * methods only read it, so requests share no changing state.
 */
#include "resources/asset_server.h"

#include <brotli/decode.h>

#include <array>
#include <utility>
#include <vector>

#include "common/csp.h"

namespace zentrova::resources {

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
      {".html", "text/html"},        {".js", "text/javascript"},
      {".mjs", "text/javascript"},   {".css", "text/css"},
      {".json", "application/json"}, {".map", "application/json"},
      {".txt", "text/plain"},        {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
      {".webp", "image/webp"},       {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},      {".woff", "font/woff"},
      {".ttf", "font/ttf"},          {".otf", "font/otf"},
      {".wasm", "application/wasm"}, {".webmanifest", "application/manifest+json"},
      {".mp3", "audio/mpeg"},        {".mp4", "video/mp4"},
  }};
  // A dot before the last slash belongs to a directory: in "/dir.d/file" the dot at 4 precedes the
  // slash at 6, so the file has no extension.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string_view extension = path.substr(dot);
  for (const auto& [ext, type] : kTypes) {
    // The size check comes first because std::equal reads as many characters from the extension as
    // the table entry has. Only the path's side is folded to lower case, so table entries must be
    // written in lower case.
    if (extension.size() == ext.size() &&
        std::equal(ext.begin(), ext.end(), extension.begin(), [](char a, char b) {
          return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
        })) {
      return type;
    }
  }
  return "application/octet-stream";
}

AssetServer::AssetServer(AssetCatalog catalog, std::string base_csp)
    : catalog_(catalog), base_csp_(std::move(base_csp)) {
  // Keys and pointers refer into the catalog's own storage. If a path occurs twice, emplace keeps
  // the first entry.
  for (const EmbeddedAsset& asset : catalog_.assets) by_path_.emplace(asset.path, &asset);
}

const EmbeddedAsset* AssetServer::resolve(std::string_view request_path) const {
  std::string path(request_path.empty() ? "/" : request_path);
  if (!path.starts_with('/')) path.insert(0, 1, '/');
  // For "/settings/" the candidates are "/settings/", "/settings/.html", "/settings/index.html"
  // and "/index.html", and the first one in the table wins.
  const std::array<std::string, 4> candidates{
      path,
      path + ".html",
      path.ends_with('/') ? path + "index.html" : path + "/index.html",
      "/index.html",
  };
  for (const std::string& candidate : candidates) {
    if (auto it = by_path_.find(candidate); it != by_path_.end()) return it->second;
  }
  return nullptr;
}

std::string AssetServer::csp_for(const EmbeddedAsset& page) const {
  std::vector<std::string_view> hashes(catalog_.script_hashes.begin(),
                                       catalog_.script_hashes.end());
  hashes.insert(hashes.end(), page.page_script_hashes.begin(), page.page_script_hashes.end());
  return add_csp_sources(base_csp_, "script-src", hashes);
}

// Decoded on every request rather than cached: decoding runs at several hundred MB/s, and a cache
// would keep the whole decompressed UI in memory for the life of the process.
Result<std::shared_ptr<const std::string>> AssetServer::decode(const EmbeddedAsset& asset) {
  auto body = std::make_shared<std::string>(asset.raw_size, '\0');
  // Goes in as the buffer's capacity and comes back as the decoded length. Longer data fails for
  // lack of room, shorter data fails the comparison below.
  size_t size = asset.raw_size;
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      asset.packed.size(), reinterpret_cast<const uint8_t*>(asset.packed.data()), &size,
      reinterpret_cast<uint8_t*>(body->data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.raw_size) {
    return error("embedded resource " + std::string(asset.path) +
                 " is corrupt (Brotli decoding failed); rebuild the executable");
  }
  return std::shared_ptr<const std::string>(std::move(body));
}

Result<ServedAsset> AssetServer::serve(std::string_view request_path) const {
  const EmbeddedAsset* asset = resolve(request_path);
  if (asset == nullptr) {
    return error("no embedded resource answers " + std::string(request_path) +
                 " and the build has no /index.html");
  }
  auto body = decode(*asset);
  if (!body) return Error{body.error()};
  // The type follows the entry, not the request: "/login" has no extension, but its entry
  // "/login.html" gives text/html and therefore a policy.
  ServedAsset served{.path = std::string(asset->path),
                     .body = std::move(body).value(),
                     .mime_type = std::string(mime_type_for(asset->path))};
  if (served.mime_type == "text/html") served.csp = csp_for(*asset);
  return served;
}

}  // namespace zentrova::resources
