// The opener on GIO: URLs and files go to the desktop's default handler
// (g_app_info_launch_default_for_uri); revealing an item asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems) and falls back to opening its folder.

#include <gio/gio.h>

#include <array>
#include <filesystem>
#include <memory>

#include "platform/opener.h"

namespace zentrova::platform {
namespace {

// Carries one launch from open_with_default to on_launched: allocated there with new, freed by the
// callback, so it outlives the call that started it.
struct LaunchRun {
  std::string target;
  OpenDone done;
};

void on_launched(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LaunchRun> run(static_cast<LaunchRun*>(data));
  g_autoptr(GError) failure = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &failure)) {
    run->done({});
    return;
  }
  run->done(error("Could not open " + run->target + ": " +
                  (failure ? failure->message : "no application handles it")));
}

GFile* file_of(const std::string& path_or_url) {
  return g_str_has_prefix(path_or_url.c_str(), "file:") ? g_file_new_for_uri(path_or_url.c_str())
                                                        : g_file_new_for_path(path_or_url.c_str());
}

struct RevealRun {
  std::string path;
  std::string folder_uri;
  OpenDone done;
};

// Any reply without a D-Bus error counts as success; its content is not read. On an error or
// time-out, `done` moves on to open_with_default, so it still runs once.
void on_revealed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealRun> run(static_cast<RevealRun*>(data));
  g_autoptr(GVariant) answer =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (answer) {
    run->done({});
    return;
  }
  // No file manager answers on the bus: show the folder that holds the item instead.
  open_with_default(run->folder_uri, run->path, std::move(run->done));
}

}  // namespace

// Returns before the launch finishes; `done` runs later from the caller's thread-default main
// context, which must therefore be iterated. `shown_as` appears only in the error text.
void open_with_default(const std::string& uri, const std::string& shown_as, OpenDone done) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                          new LaunchRun{shown_as, std::move(done)});
}

Result<std::string> local_path_of(const std::string& file_url) {
  g_autoptr(GFile) file = g_file_new_for_uri(file_url.c_str());
  g_autofree char* local = g_file_get_path(file);
  if (!local || *local == '\0') return error("not a local file URL");
  return std::string(local);
}

Result<std::string> file_uri(const std::string& path_or_url) {
  g_autoptr(GFile) file = file_of(path_or_url);
  g_autofree char* path = g_file_get_path(file);
  std::error_code code;
  // The error_code overload keeps exists() from throwing; a check that fails, say for lack of
  // permission, is reported as a missing item.
  if (!path || !std::filesystem::exists(path, code))
    return error("Could not open " + path_or_url + ": no such file or folder");
  g_autofree char* uri = g_file_get_uri(file);
  return std::string(uri ? uri : "");
}

// A missing item calls `done` before this returns; the other routes answer through a callback.
void reveal_item(const std::string& path, OpenDone done) {
  auto uri = file_uri(path);
  if (!uri) return done(error(uri.error()));
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare "notes.txt" has an empty parent, so "." stands in and file_uri makes it absolute.
  auto folder = file_uri(parent.empty() ? "." : parent.string());
  std::string folder_uri = folder ? folder.value() : uri.value();
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return open_with_default(folder_uri, path, std::move(done));
  // "^as" reads up to the null entry and copies the strings, so `uri` need not outlive the call.
  const std::array<const char*, 2> uris{uri.value().c_str(), nullptr};
  // NO_AUTO_START keeps the bus from starting a file manager; without a running one the call fails
  // and on_revealed opens the folder.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris.data(), ""), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, on_revealed,
                         new RevealRun{path, folder_uri, std::move(done)});
}

}  // namespace zentrova::platform
