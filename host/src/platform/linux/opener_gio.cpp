// The opener on GIO: URLs and files go to the desktop's default handler
// (g_app_info_launch_default_for_uri); revealing an item asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems) and falls back to opening its folder.

#include <gio/gio.h>

#include <filesystem>
#include <memory>

#include "components/facilities.h"
#include "components/options.h"
#include "config/permissions.h"

namespace zentrova::components {
namespace {

using bridge::ArgType;
using bridge::Command;
using bridge::CommandContext;
using bridge::Reply;

struct LaunchRun {
  std::string target;
  Reply reply;
};

void on_launched(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LaunchRun> run(static_cast<LaunchRun*>(data));
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &failure)) {
    run->reply(Json(nullptr));
    return;
  }
  std::string text = "Could not open " + run->target + ": " +
                     (failure ? failure->message : "no application handles it");
  if (failure) g_error_free(failure);
  run->reply(Error{text});
}

void launch(const std::string& uri, const std::string& shown_as, Reply reply) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                          new LaunchRun{shown_as, std::move(reply)});
}

// A path or a file: URL to a file: URI; the path must exist.
Result<std::string> file_uri(const std::string& path_or_url) {
  GFile* file = g_str_has_prefix(path_or_url.c_str(), "file:")
                    ? g_file_new_for_uri(path_or_url.c_str())
                    : g_file_new_for_path(path_or_url.c_str());
  char* path = g_file_get_path(file);
  bool exists = path && std::filesystem::exists(path);
  g_free(path);
  char* uri = g_file_get_uri(file);
  std::string result = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  if (!exists) return error("Could not open " + path_or_url + ": no such file or folder");
  return result;
}

// The local path a page names, as a path: "file:" URLs are turned into theirs. Only files the user
// picked in the open dialog pass (and only regular files): a page cannot launch any other file on
// the machine, such as a program or a file it wrote itself.
Result<std::string> picked_path(const app::HostServices& services, const std::string& raw) {
  if (raw.find('\0') != std::string::npos)
    return error("Could not open the path: it contains a NUL character");
  std::string path = raw;
  if (g_str_has_prefix(raw.c_str(), "file:")) {
    GFile* file = g_file_new_for_uri(raw.c_str());
    char* local = g_file_get_path(file);
    path = local ? local : "";
    g_free(local);
    g_object_unref(file);
    if (path.empty()) return error("Could not open " + raw + ": not a local file URL");
  }
  if (!services.picked_files) return error("Could not open " + raw + ": no file was picked");
  auto checked = services.picked_files->check(path);
  if (!checked) return error("Could not open " + raw + ": " + checked.error());
  return checked;
}

// What the opener launches is exactly the text that was checked: the URL parser drops tabs and
// line breaks and trims controls and spaces, so a URL holding any of them would be checked in one
// form and handed to the handler in another.
Result<void> check_plain_url(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F)
      return error("Could not open the URL: it contains a control character");
  if (!url.empty() && (url.front() == ' ' || url.back() == ' '))
    return error("Could not open the URL: it begins or ends with a space");
  return {};
}

struct RevealRun {
  std::string path;
  std::string folder_uri;
  Reply reply;
};

void on_revealed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealRun> run(static_cast<RevealRun*>(data));
  GError* failure = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
  if (answer) {
    g_variant_unref(answer);
    run->reply(Json(nullptr));
    return;
  }
  if (failure) g_error_free(failure);
  // No file manager answers on the bus: show the folder that holds the item instead.
  launch(run->folder_uri, run->path, std::move(run->reply));
}

void reveal(const std::string& path, Reply reply) {
  auto uri = file_uri(path);
  if (!uri) return reply(Error{uri.error()});
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  auto folder = file_uri(parent.empty() ? "." : parent.string());
  std::string folder_uri = folder ? folder.value() : uri.value();
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return launch(folder_uri, path, std::move(reply));
  const char* uris[] = {uri.value().c_str(), nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, on_revealed,
                         new RevealRun{path, folder_uri, std::move(reply)});
  g_object_unref(bus);
}

}  // namespace

Result<void> add_opener_commands(bridge::CommandRegistry& registry,
                                 const app::HostServices& services) {
  const app::HostServices* s = &services;
  const std::string grant(config::permission::kOpener);
  Command open_url{.name = "opener.open_url",
                   .permission = grant,
                   .args = {{.key = "url", .type = ArgType::kString}},
                   .handler = {}};
  open_url.handler = [scope = services.config.opener_scope](const Json& args, const CommandContext&,
                                                            Reply reply) {
    std::string url = args.at("url").get<std::string>();
    if (auto plain = check_plain_url(url); !plain) return reply(Error{plain.error()});
    if (auto allowed = check_opener_scope(scope, url); !allowed)
      return reply(Error{allowed.error()});
    launch(url, url, std::move(reply));
  };
  // Opens a local file with its default application (attachments): only files the user picked.
  Command open_path{.name = "opener.open_path",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString}},
                    .handler = {}};
  open_path.handler = [s](const Json& args, const CommandContext&, Reply reply) {
    auto path = picked_path(*s, args.at("path").get<std::string>());
    if (!path) return reply(Error{path.error()});
    auto uri = file_uri(path.value());
    if (!uri) return reply(Error{uri.error()});
    launch(uri.value(), path.value(), std::move(reply));
  };
  Command reveal_item{.name = "opener.reveal_item",
                      .permission = grant,
                      .args = {{.key = "path", .type = ArgType::kString}},
                      .handler = {}};
  reveal_item.handler = [s](const Json& args, const CommandContext&, Reply reply) {
    auto path = picked_path(*s, args.at("path").get<std::string>());
    if (!path) return reply(Error{path.error()});
    reveal(path.value(), std::move(reply));
  };
  for (Command* command : {&open_url, &open_path, &reveal_item})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
