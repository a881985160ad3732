#include "common/csp.h"

#include <glib.h>

#include <algorithm>

namespace zentrova {
namespace {

constexpr std::string_view kCspSpace = " \t\n\f\r";

}  // namespace

std::string add_csp_sources(std::string policy, std::string_view directive,
                            const std::vector<std::string_view>& sources) {
  if (sources.empty()) return policy;
  std::string joined;
  for (std::string_view source : sources) {
    joined += ' ';
    joined += source;
  }
  // Directives are separated by ";"; each begins, after optional white space, with its name
  // (compared without case) and ends at the next ";". The same letters inside a source, such as
  // a URL holding "img-src", name nothing.
  const std::string name(directive);
  size_t start = 0;
  while (true) {
    size_t end = policy.find(';', start);
    if (end == std::string::npos) end = policy.size();
    size_t name_start = policy.find_first_not_of(kCspSpace, start);
    if (name_start != std::string::npos && name_start < end) {
      size_t name_end = std::min(policy.find_first_of(kCspSpace, name_start), end);
      std::string found = policy.substr(name_start, name_end - name_start);
      if (g_ascii_strcasecmp(found.c_str(), name.c_str()) == 0) {
        size_t insert_at = end;
        while (insert_at > name_end && kCspSpace.find(policy[insert_at - 1]) != std::string::npos)
          --insert_at;
        policy.insert(insert_at, joined);
        return policy;
      }
    }
    if (end == policy.size()) break;
    start = end + 1;
  }
  if (policy.find_first_not_of(kCspSpace) == std::string::npos) return name + joined;
  return policy + "; " + name + joined;
}

}  // namespace zentrova
