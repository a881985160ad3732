#include "common/csp.h"

namespace zentrova {

std::string add_csp_sources(std::string policy, std::string_view directive,
                            const std::vector<std::string_view>& sources) {
  if (sources.empty()) return policy;
  std::string joined;
  for (std::string_view source : sources) {
    joined += ' ';
    joined += source;
  }
  // A directive starts the policy or follows "; " and is followed by a space, ";" or the end.
  const std::string name(directive);
  size_t start = 0;
  while (true) {
    start = policy.find(name, start);
    if (start == std::string::npos) break;
    const bool at_boundary = start == 0 || policy.compare(start - 2, 2, "; ") == 0;
    const size_t after = start + name.size();
    const bool whole = after == policy.size() || policy[after] == ' ' || policy[after] == ';';
    if (at_boundary && whole) break;
    start = after;
  }
  if (start == std::string::npos) return policy + "; " + name + joined;
  size_t end = policy.find(';', start);
  if (end == std::string::npos) end = policy.size();
  policy.insert(end, joined);
  return policy;
}

}  // namespace zentrova
