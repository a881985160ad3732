// opener.open_url, opener.open_path and opener.reveal_item: which URLs and files a page may hand
// to the desktop is decided here; the handing over is the platform's (platform/opener.h).

#include "components/commands.h"
#include "components/options.h"
#include "config/permissions.h"
#include "platform/opener.h"

namespace zentrova::components {
namespace {

using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Reply;

// The local path a page names, as a path: "file:" URLs are turned into theirs. Only files the user
// picked in the open dialog pass (and only regular files): a page cannot launch any other file on
// the machine, such as a program or a file it wrote itself.
Result<std::string> picked_path(const HostServices& services, const std::string& raw) {
  if (raw.find('\0') != std::string::npos)
    return error(ErrorCode::kInvalidArgs, "Could not open the path: it contains a NUL character");
  std::string path = raw;
  if (raw.starts_with("file:")) {
    auto local = platform::local_path_of(raw);
    if (!local) return error("Could not open " + raw + ": " + local.error());
    path = local.value();
  }
  if (!services.picked_files)
    return error(ErrorCode::kNotPicked, "Could not open " + raw + ": no file was picked");
  auto checked = services.picked_files->check(path);
  if (!checked)
    return error(checked.failure().code, "Could not open " + raw + ": " + checked.error());
  return checked;
}

// What the opener launches is exactly the text that was checked: the URL parser drops tabs and
// line breaks and trims controls and spaces, so a URL holding any of them would be checked in one
// form and handed to the handler in another.
Result<void> check_plain_url(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F)
      return error(ErrorCode::kInvalidArgs,
                   "Could not open the URL: it contains a control character");
  if (!url.empty() && (url.front() == ' ' || url.back() == ' '))
    return error(ErrorCode::kInvalidArgs, "Could not open the URL: it begins or ends with a space");
  return {};
}

platform::OpenDone answer(Reply reply) {
  return [reply = std::move(reply)](const Result<void>& opened) {
    if (!opened) return reply(opened.failure());
    reply(Json(nullptr));
  };
}

}  // namespace

Result<void> add_opener_commands(bridge::CommandRegistry& registry, const HostServices& services) {
  const HostServices* s = &services;
  const std::string grant(config::permission::kOpener);
  Command open_url{.name = "opener.open_url",
                   .permission = grant,
                   .args = {{.key = "url", .type = ArgType::kString}},
                   .handler = {}};
  open_url.handler = [scope = services.config.opener_scope](const Json& args, const CommandContext&,
                                                            Reply reply) {
    std::string url = args.at("url").get<std::string>();
    if (auto plain = check_plain_url(url); !plain) return reply(plain.failure());
    if (auto allowed = check_opener_scope(scope, url); !allowed) return reply(allowed.failure());
    platform::open_with_default(url, url, answer(std::move(reply)));
  };
  // Opens a local file with its default application (attachments): only files the user picked.
  Command open_path{.name = "opener.open_path",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString}},
                    .handler = {}};
  open_path.handler = [s](const Json& args, const CommandContext&, Reply reply) {
    auto path = picked_path(*s, args.at("path").get<std::string>());
    if (!path) return reply(path.failure());
    auto uri = platform::file_uri(path.value());
    if (!uri) return reply(uri.failure());
    platform::open_with_default(uri.value(), path.value(), answer(std::move(reply)));
  };
  Command reveal_item{.name = "opener.reveal_item",
                      .permission = grant,
                      .args = {{.key = "path", .type = ArgType::kString}},
                      .handler = {}};
  reveal_item.handler = [s](const Json& args, const CommandContext&, Reply reply) {
    auto path = picked_path(*s, args.at("path").get<std::string>());
    if (!path) return reply(path.failure());
    platform::reveal_item(path.value(), answer(std::move(reply)));
  };
  for (Command* command : {&open_url, &open_path, &reveal_item})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
