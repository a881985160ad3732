/*
 * Scans a device folder by file name alone, opening no device, and stops at the first match.
 */
#include "platform/linux/render_nodes.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

namespace zentrova::platform {

bool has_render_node(const std::filesystem::path& dri_folder) {
  constexpr std::string_view kPrefix = "renderD";
  std::error_code error;
  // A missing or unreadable folder sets `error`, so the answer is false, not an exception.
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // "renderD128" matches; "renderD" and "renderD12a" do not.
    if (name.size() > kPrefix.size() && name.starts_with(kPrefix) &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kPrefix.size()), name.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; }))
      return true;
  }
  return false;
}

}  // namespace zentrova::platform
