/*
 * Connects WebKit's custom URI scheme to the asset server. register_app_scheme() installs answer()
 * with the server's address as user data, and WebKit calls it for each request of the scheme. Each
 * call finishes its request exactly once, with an error or with a response whose body is read from
 * the decoded string without a copy.
 */
#include "resources/scheme_handler.h"

#include <libsoup/soup.h>

#include <memory>

#include "common/gobject_ptr.h"

namespace zentrova::resources {
namespace {

// Deletes the heap-allocated shared_ptr, not the string itself, which goes when its last owner
// does.
void free_shared_body(gpointer data) {
  delete static_cast<std::shared_ptr<const std::string>*>(data);
}

void answer(WebKitURISchemeRequest* request, gpointer user_data) {
  auto& server = *static_cast<AssetServer*>(user_data);
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  Result<ServedAsset> served = server.serve(path != nullptr ? path : "/");
  if (!served) {
    g_warning("app scheme: %s", served.error().c_str());
    GErrorPtr failure(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str()));
    // The request has to be finished on failure too, otherwise the page would keep waiting for it.
    webkit_uri_scheme_request_finish_error(request, failure.get());
    return;
  }
  const ServedAsset& asset = served.value();
  // The GBytes keeps the decoded string alive while WebKit reads from it.
  auto* keep = new std::shared_ptr<const std::string>(asset.body);
  GBytesPtr bytes(
      g_bytes_new_with_free_func(asset.body->data(), asset.body->size(), free_shared_body, keep));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset.body->size())));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), asset.mime_type.c_str());
  // Content-Type repeated in the headers: without it fetch() sees no content-type at all.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset.mime_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (asset.csp)
    soup_message_headers_append(headers, "Content-Security-Policy", asset.csp->c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const std::string& scheme,
                         AssetServer& server) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The server is passed as a bare pointer without a destroy callback, so its lifetime stays with
  // the caller.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, &server, nullptr);
}

}  // namespace zentrova::resources
