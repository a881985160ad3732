#pragma once

// Shared libraries the host loads when a facility is first used rather than at start (libcurl,
// libcrypto): linked, each would be mapped, relocated and initialised, with its dependencies, at
// every start, whether or not that run ever uses it. Opening a library and finding a function is
// one implementation per platform (platform/linux/shared_library_dl.cpp); turning a library into
// a facility's table of functions, once, with its failures in words, is load_library_table.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

/// What a facility says about a library it loads, for the texts of the failures.
struct LibraryUse {
  /// What it is needed for: "HTTP requests", "data protection".
  std::string_view purpose;
  /// The Debian package that holds it: "libcurl4".
  std::string_view package;
  /// Which versions have every function the facility resolves: "libcurl 7.85 or later".
  std::string_view versions;
};

/// A library's functions, resolved into a `Table` of typed slots by `resolve` (with
/// resolve_function, one slot per function) and readied by `set_up` when the library needs it
/// (an error text when it cannot be). Loaded once per name for the life of the process: every
/// later call gets the same table, or is told the same failure, in words that name the library,
/// its package and what is wrong. Any thread.
template <typename Table>
Result<const Table*> load_library_table(const std::string& name, const LibraryUse& use,
                                        void (*resolve)(void* library, Table& table,
                                                        std::string& missing),
                                        Result<void> (*set_up)(const Table& table) = nullptr) {
  static std::mutex mutex;
  static std::map<std::string, Result<const Table*>, std::less<>> loaded;
  std::lock_guard lock(mutex);
  if (auto found = loaded.find(name); found != loaded.end()) return found->second;
  auto load = [&]() -> Result<const Table*> {
    auto library = open_shared_library(name);
    if (!library) {
      return error("The library " + name + " (Debian package " + std::string(use.package) +
                   "), needed for " + std::string(use.purpose) +
                   ", could not be loaded: " + library.error());
    }
    // Kept for the life of the process, as is the library.
    auto table = std::make_unique<Table>();
    std::string missing;
    resolve(library.value(), *table, missing);
    if (!missing.empty()) {
      return error("The library " + name + " lacks the function " + missing + ", needed for " +
                   std::string(use.purpose) + " (" + std::string(use.versions) + " has it)");
    }
    if (set_up != nullptr) {
      if (Result<void> ready = set_up(*table); !ready) {
        return error("The library " + name + " could not be set up for " +
                     std::string(use.purpose) + ": " + ready.error());
      }
    }
    return table.release();
  };
  return loaded.emplace(name, load()).first->second;
}

}  // namespace zentrova::platform
