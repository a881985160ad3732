/*
 * Turns a request path into a response by running it through the asset server and repacking the
 * result in the platform's type. A failure is logged here and handed on with the same text, so the
 * caller has only to handle it.
 */
#include "resources/app_scheme.h"

#include <glib.h>

#include <utility>

namespace zentrova::resources {

Result<platform::SchemeResponse> answer_app_request(const AssetServer& server,
                                                    std::string_view path) {
  Result<ServedAsset> served = server.serve(path.empty() ? "/" : path);
  if (!served) {
    g_warning("app scheme: %s", served.error().c_str());
    return Error{served.error()};
  }
  ServedAsset& asset = served.value();
  // The MIME type is not moved out like the body, because the header below reads it again.
  platform::SchemeResponse response{
      .body = std::move(asset.body), .content_type = asset.mime_type, .headers = {}};
  // Content-Type repeated in the headers: without it fetch() sees no content-type at all.
  response.headers.emplace_back("Content-Type", asset.mime_type);
  response.headers.emplace_back("Cache-Control", "no-cache");
  if (asset.csp) response.headers.emplace_back("Content-Security-Policy", std::move(*asset.csp));
  return response;
}

}  // namespace zentrova::resources
