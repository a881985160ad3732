#pragma once

// Shared libraries the host loads when a facility is first used rather than at start (libcurl,
// libcrypto): linked, each would be mapped, relocated and initialised, with its dependencies, at
// every start, whether or not that run ever uses it. One implementation per platform
// (platform/linux/shared_library_dl.cpp).

#include <string>

#include "common/result.h"

namespace zentrova::platform {

/// Opens the shared library `name` for the life of the process (never closed: libraries loaded
/// this way keep global state that does not survive unloading); an error with the system's reason.
Result<void*> open_shared_library(const std::string& name);

/// The address of the function `symbol` in `library`; nullptr when it has none.
void* library_function(void* library, const char* symbol);

/// Resolves `symbol` of `library` into `slot` (a function pointer of that function's type);
/// the first symbol the library lacks is kept in `missing`.
template <typename Function>
void resolve_function(void* library, const char* symbol, Function& slot, std::string& missing) {
  // The lookup gives an untyped address; the slot's type is that of the library's own header.
  slot =
      reinterpret_cast<Function>(library_function(library, symbol));  // NOLINT(*-reinterpret-cast)
  if (slot == nullptr && missing.empty()) missing = symbol;
}

}  // namespace zentrova::platform
