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
  const std::string grant(config::permission::kOpener);
  Command open_url{.name = "opener.open_url",
                   .permission = grant,
                   .args = {{.key = "url", .type = ArgType::kString}},
                   .handler = {}};
  open_url.handler = [scope = services.config.opener_scope](const Json& args, const CommandContext&,
                                                            Reply reply) {
    std::string url = args.at("url").get<std::string>();
    if (auto allowed = check_opener_scope(scope, url); !allowed)
      return reply(Error{allowed.error()});
    launch(url, url, std::move(reply));
  };
  // Opens a local file with its default application (attachments); files only reach the opener
  // from the user's own choices in the file dialog.
  Command open_path{.name = "opener.open_path",
                    .permission = grant,
                    .args = {{.key = "path", .type = ArgType::kString}},
                    .handler = {}};
  open_path.handler = [](const Json& args, const CommandContext&, Reply reply) {
    std::string path = args.at("path").get<std::string>();
    auto uri = file_uri(path);
    if (!uri) return reply(Error{uri.error()});
    launch(uri.value(), path, std::move(reply));
  };
  Command reveal_item{.name = "opener.reveal_item",
                      .permission = grant,
                      .args = {{.key = "path", .type = ArgType::kString}},
                      .handler = {}};
  reveal_item.handler = [](const Json& args, const CommandContext&, Reply reply) {
    reveal(args.at("path").get<std::string>(), std::move(reply));
  };
  for (Command* command : {&open_url, &open_path, &reveal_item})
    if (auto added = registry.add(std::move(*command)); !added) return added;
  return {};
}

}  // namespace zentrova::components
