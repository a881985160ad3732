/*
 * Fills a table of libcurl function pointers by looking each function up by name at run time, so
 * callers reach libcurl through that table. The loader gets two callbacks: one fills the table,
 * the other initialises libcurl through the pointers just filled in, so it depends on the first.
 */
#include "net/curl_library.h"

#include "platform/shared_library.h"

namespace zentrova::net {
namespace {

using platform::resolve_function;

// The compiler cannot check that a name string fits its field, so a mismatched pair would only
// show when called. No lookup's outcome is tested here; `missing` is handed to each in turn.
void resolve(void* curl, CurlLibrary& library, std::string& missing) {
  resolve_function(curl, "curl_global_init", library.global_init, missing);
  resolve_function(curl, "curl_multi_init", library.multi_init, missing);
  resolve_function(curl, "curl_multi_cleanup", library.multi_cleanup, missing);
  resolve_function(curl, "curl_multi_wakeup", library.multi_wakeup, missing);
  resolve_function(curl, "curl_multi_perform", library.multi_perform, missing);
  resolve_function(curl, "curl_multi_poll", library.multi_poll, missing);
  resolve_function(curl, "curl_multi_add_handle", library.multi_add_handle, missing);
  resolve_function(curl, "curl_multi_remove_handle", library.multi_remove_handle, missing);
  resolve_function(curl, "curl_multi_info_read", library.multi_info_read, missing);
  resolve_function(curl, "curl_easy_init", library.easy_init, missing);
  resolve_function(curl, "curl_easy_cleanup", library.easy_cleanup, missing);
  // libcurl declares this function and curl_easy_getinfo as variadic, so their pointer types must
  // be variadic too.
  resolve_function(curl, "curl_easy_setopt", library.easy_setopt, missing);
  resolve_function(curl, "curl_easy_getinfo", library.easy_getinfo, missing);
  resolve_function(curl, "curl_easy_pause", library.easy_pause, missing);
  resolve_function(curl, "curl_easy_strerror", library.easy_strerror, missing);
  resolve_function(curl, "curl_slist_append", library.slist_append, missing);
  resolve_function(curl, "curl_slist_free_all", library.slist_free_all, missing);
}

// libcurl's global set-up, once, before any handle is made.
Result<void> set_up(const CurlLibrary& library) {
  // curl_easy_strerror only maps a code to text, so it works even though initialisation failed.
  if (const CURLcode code = library.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    return error(library.easy_strerror(code));
  return {};
}

}  // namespace

Result<const CurlLibrary*> load_curl_library(const std::string& name) {
  return platform::load_library_table<CurlLibrary>(
      name,
      {.purpose = "HTTP requests", .package = "libcurl4", .versions = "libcurl 7.85 or later"},
      &resolve, &set_up);
}

}  // namespace zentrova::net
