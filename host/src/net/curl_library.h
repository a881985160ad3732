#pragma once

// libcurl, loaded when the HTTP client first needs it instead of when the program starts. Linked
// in, it brought its whole tree (two TLS stacks, LDAP, SASL, SSH, RTMP) into every start, and the
// TLS stacks' constructors and libcurl's global set-up touched megabytes of their pages before any
// request was made; the first screens often make none.

#include <curl/curl.h>

#include <string>

#include "common/result.h"

namespace zentrova::net {

/// The functions of libcurl the HTTP client calls, resolved from the loaded library.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_pause) easy_pause = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

/// libcurl loaded from the shared library `name` and set up (curl_global_init), once per name for
/// the life of the process (it is never unloaded); an error that names the library and says why
/// it cannot be used. Any thread.
Result<const CurlLibrary*> load_curl_library(const std::string& name);

}  // namespace zentrova::net
