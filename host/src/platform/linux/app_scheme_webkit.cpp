/*
 * Bridges WebKit requests for one URI scheme to the portable handler. register_app_scheme() moves
 * the handler to the heap and gives it to the web context, which passes it to answer() with each
 * request and releases it through free_handler(). A handler error ends the request as a GIO "not
 * found" error; a result becomes a status 200 response whose body is streamed from the handler's
 * own string without a copy.
 */
#include "platform/linux/app_scheme_webkit.h"

#include <libsoup/soup.h>

#include <memory>
#include <utility>

#include "common/gobject_ptr.h"

namespace zentrova::platform {
namespace {

// Runs when the last reference to the GBytes goes, which can be after answer() has returned; it
// gives up only this response's share of the body.
void free_shared_body(gpointer data) {
  delete static_cast<std::shared_ptr<const std::string>*>(data);
}

void free_handler(gpointer data) {
  delete static_cast<SchemeHandler*>(data);
}

void answer(WebKitURISchemeRequest* request, gpointer user_data) {
  const SchemeHandler& handler = *static_cast<SchemeHandler*>(user_data);
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  Result<SchemeResponse> answered = handler(path != nullptr ? path : "/");
  if (!answered) {
    GErrorPtr failure(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, answered.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, failure.get());
    return;
  }
  const SchemeResponse& body = answered.value();
  // The GBytes keeps the body alive while WebKit reads from it.
  auto* keep = new std::shared_ptr<const std::string>(body.body);
  GBytesPtr bytes(
      g_bytes_new_with_free_func(body.body->data(), body.body->size(), free_shared_body, keep));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.body->size())));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), body.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : body.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const std::string& scheme,
                         SchemeHandler handler) {
  // Secure keeps HTTPS pages from treating the scheme as mixed content; CORS-enabled lets
  // cross-origin requests to it go through the CORS checks.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer,
                                         new SchemeHandler(std::move(handler)), free_handler);
}

}  // namespace zentrova::platform
