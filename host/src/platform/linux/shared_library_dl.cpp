#include <dlfcn.h>

#include "platform/shared_library.h"

namespace zentrova::platform {

Result<void*> open_shared_library(const std::string& name) {
  // RTLD_LOCAL: the library's symbols serve the tables resolved from it, never another library's
  // lookups.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return error(reason != nullptr ? reason : name + " could not be opened");
  }
  return library;
}

void* library_function(void* library, const char* symbol) {
  return dlsym(library, symbol);
}

}  // namespace zentrova::platform
