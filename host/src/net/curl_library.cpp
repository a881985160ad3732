#include "net/curl_library.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/shared_library.h"

namespace zentrova::net {
namespace {

using platform::resolve_function;

Result<const CurlLibrary*> load(const std::string& name) {
  auto handle = platform::open_shared_library(name);
  if (!handle) {
    return error("HTTP requests need the library " + name +
                 " (Debian package libcurl4), which could not be loaded: " + handle.error());
  }
  void* curl = handle.value();
  // Kept for the life of the process, as is the library.
  auto library = std::make_unique<CurlLibrary>();
  std::string missing;
  resolve_function(curl, "curl_global_init", library->global_init, missing);
  resolve_function(curl, "curl_multi_init", library->multi_init, missing);
  resolve_function(curl, "curl_multi_cleanup", library->multi_cleanup, missing);
  resolve_function(curl, "curl_multi_wakeup", library->multi_wakeup, missing);
  resolve_function(curl, "curl_multi_perform", library->multi_perform, missing);
  resolve_function(curl, "curl_multi_poll", library->multi_poll, missing);
  resolve_function(curl, "curl_multi_add_handle", library->multi_add_handle, missing);
  resolve_function(curl, "curl_multi_remove_handle", library->multi_remove_handle, missing);
  resolve_function(curl, "curl_multi_info_read", library->multi_info_read, missing);
  resolve_function(curl, "curl_easy_init", library->easy_init, missing);
  resolve_function(curl, "curl_easy_cleanup", library->easy_cleanup, missing);
  resolve_function(curl, "curl_easy_setopt", library->easy_setopt, missing);
  resolve_function(curl, "curl_easy_getinfo", library->easy_getinfo, missing);
  resolve_function(curl, "curl_easy_pause", library->easy_pause, missing);
  resolve_function(curl, "curl_easy_strerror", library->easy_strerror, missing);
  resolve_function(curl, "curl_slist_append", library->slist_append, missing);
  resolve_function(curl, "curl_slist_free_all", library->slist_free_all, missing);
  if (!missing.empty()) {
    return error("The library " + name + " lacks the function " + missing +
                 " that HTTP requests need (they need libcurl 7.85 or later)");
  }
  if (const CURLcode code = library->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    const std::string reason = library->easy_strerror(code);
    return error("The library " + name + " could not be set up for HTTP requests: " + reason);
  }
  return library.release();
}

}  // namespace

Result<const CurlLibrary*> load_curl_library(const std::string& name) {
  // Each name is tried once: a failure is remembered and told again to every later caller.
  static std::mutex mutex;
  static std::map<std::string, Result<const CurlLibrary*>, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto found = loaded.find(name);
  if (found == loaded.end()) found = loaded.emplace(name, load(name)).first;
  return found->second;
}

}  // namespace zentrova::net
