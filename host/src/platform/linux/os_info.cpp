// System facts on Linux: the distribution's version from os-release (the kernel release when
// there is none), the machine architecture, and the user's locale as a BCP 47 tag.

#include "platform/os_info.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zentrova::platform {
namespace {

std::string os_release_value(const std::string& key) {
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with(key + "=")) continue;
      std::string value = line.substr(key.size() + 1);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return "";
}

// "ru_RU.UTF-8" -> "ru-RU"; "C" and "POSIX" say nothing about the user's language.
nlohmann::json locale_tag() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string text = value;
    text = text.substr(0, text.find_first_of(".@"));
    if (text == "C" || text == "POSIX" || text.empty()) return nullptr;
    for (char& c : text)
      if (c == '_') c = '-';
    return text;
  }
  return nullptr;
}

}  // namespace

nlohmann::json os_info() {
  utsname system{};
  ::uname(&system);
  std::string version = os_release_value("VERSION_ID");
  if (version.empty()) version = system.release;
  return {{"platform", "linux"}, {"type", "linux"},        {"family", "unix"},
          {"version", version},  {"arch", system.machine}, {"locale", locale_tag()},
          {"exeExtension", ""}};
}

}  // namespace zentrova::platform
