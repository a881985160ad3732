/*
 * Registers the HTTP commands and the two information commands. A page starts a request with
 * http.fetch and gets the status and headers, then asks for the body with http.read_body until the
 * reply says done; http.cancel names the same request. The three handlers share one client and
 * find a request by an id built from the window label and the page's own id. app.info and os.info
 * need no arguments and answer at once.
 */
#include <glib.h>

#include <array>
#include <string_view>

#include "common/base64.h"
#include "common/main_thread.h"
#include "components/commands.h"
#include "components/options.h"
#include "components/url_scope.h"
#include "config/permissions.h"
#include "platform/os_info.h"

namespace zentrova::components {

using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Reply;

// A reason phrase or header value as the page gets it: each byte the character of that code
// (Latin-1), as a browser's fetch shows them. They are bytes, not UTF-8 text: a server may send
// Latin-1 or anything else, and a page can only build a response from single-byte characters.
static std::string bytes_as_characters(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // g_unichar_to_utf8 may write up to six bytes, so the buffer has that size even though a Latin-1
  // character takes at most two.
  std::array<gchar, 6> encoded{};
  for (const char byte : bytes) {
    // The cast to unsigned char keeps bytes from 0x80 up from turning into negative values. Byte
    // 0xE9, for example, becomes U+00E9 and is appended as 0xC3 0xA9, so the JSON string is valid
    // UTF-8 whatever the server sent.
    const gint length = g_unichar_to_utf8(static_cast<unsigned char>(byte), encoded.data());
    text.append(encoded.data(), static_cast<size_t>(length));
  }
  return text;
}

// Request ids come from the page; the sender's window is part of the key so that two windows
// cannot reach each other's requests.
static std::string scoped_id(const CommandContext& context, const Json& args) {
  // Request "7" from window "main" becomes "main/7". at() throws when the key is absent, so each
  // command that calls this declares requestId in its argument list.
  return context.window_label + "/" + args.at("requestId").get<std::string>();
}

Result<void> add_http_commands(bridge::CommandRegistry& registry,
                               const std::shared_ptr<net::HttpClient>& client,
                               const std::vector<std::string>& scope) {
  const std::string grant(config::permission::kHttp);
  const bridge::ArgSpec request_id{.key = "requestId", .type = ArgType::kString};

  Command fetch{.name = "http.fetch",
                .permission = grant,
                .args = {request_id,
                         {.key = "url", .type = ArgType::kString},
                         {.key = "method", .type = ArgType::kString, .required = false},
                         {.key = "headers", .type = ArgType::kArray, .required = false},
                         {.key = "body", .type = ArgType::kString, .required = false},
                         {.key = "connectTimeoutMs", .type = ArgType::kNumber, .required = false},
                         {.key = "maxRedirections", .type = ArgType::kInteger, .required = false}},
                .handler = {}};
  // The handler outlives this call, so it captures a copy of the scope and shares ownership of the
  // client.
  fetch.handler = [client, scope](const Json& args, const CommandContext& context, Reply reply) {
    // Parsing and the scope check come before the client is called, so a refused request is
    // answered without any network work.
    auto request = parse_fetch(args);
    if (!request) return reply(request.failure());
    // The configured scope; the client itself never speaks anything but http: and https:.
    if (auto allowed = check_url_scope(scope, request.value().url, "the HTTP client only fetches");
        !allowed)
      return reply(allowed.failure());
    // The reply moves into the callback, because the answer is sent when the response head arrives
    // and not when this handler returns. The body is not part of it.
    client->fetch(
        scoped_id(context, args), std::move(request).value(),
        [reply = std::move(reply)](Result<net::HttpResponseHead> head) {
          if (!head) return reply(head.failure());
          Json headers = Json::array();
          // Headers go out as an array of [name, value] pairs and not as an object, so a repeated
          // name such as Set-Cookie keeps all its values and the order is preserved.
          for (auto& [name, value] : head.value().headers)
            headers.push_back(Json::array({bytes_as_characters(name), bytes_as_characters(value)}));
          reply(Json{{"status", head.value().status},
                     {"statusText", bytes_as_characters(head.value().status_text)},
                     {"url", head.value().url},
                     {"headers", std::move(headers)}});
        });
  };
  Command read_body{
      .name = "http.read_body", .permission = grant, .args = {request_id}, .handler = {}};
  read_body.handler = [client](const Json& args, const CommandContext& context, Reply reply) {
    client->read_body(scoped_id(context, args),
                      [reply = std::move(reply)](Result<net::BodyChunk> chunk) {
                        if (!chunk) return reply(chunk.failure());
                        // The end of the body is a reply of its own without data, so a page must
                        // test "done" before it reads "data".
                        if (chunk.value().done) return reply(Json{{"done", true}});
                        // JSON strings hold text, while a chunk may hold any bytes and may end in
                        // the middle of a UTF-8 character, hence Base64.
                        reply(Json{{"done", false}, {"data", base64_encode(chunk.value().bytes)}});
                      });
  };
  Command cancel{.name = "http.cancel", .permission = grant, .args = {request_id}, .handler = {}};
  cancel.handler = [client](const Json& args, const CommandContext& context, const Reply& reply) {
    client->cancel(scoped_id(context, args));
    // The page gets null whether or not a request with that id was still running.
    reply(Json(nullptr));
  };
  // The loop goes over pointers because an initializer list of commands would hold const copies
  // that cannot be moved from. The first failure ends registration.
  for (Command* command : {&fetch, &read_body, &cancel})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

Result<void> add_info_commands(bridge::CommandRegistry& registry, const HostServices& services) {
  // Built once at registration and captured by value, so the handler keeps no reference to the
  // services.
  Json app_info{{"name", services.config.identity.product_name},
                {"version", services.config.identity.version},
                {"identifier", services.config.identity.identifier}};
  Command app{.name = "app.info",
              .permission = std::string(config::permission::kApp),
              .args = {},
              .handler = [app_info](const Json&, const CommandContext&, const Reply& reply) {
                reply(app_info);
              }};
  Command os{.name = "os.info",
             .permission = std::string(config::permission::kOs),
             .args = {},
             .handler = [](const Json&, const CommandContext&, const Reply& reply) {
               reply(platform::os_info());
             }};
  for (Command* command : {&app, &os})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
