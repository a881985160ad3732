/*
 * Collects inline script text by plain searching, without building a document tree. Each round
 * finds an opening tag, its end and the closing tag, then continues behind them.
 */
#include "resources/inline_scripts.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace zentrova::resources {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  // Searching a lower-case copy keeps the offsets valid for the original text.
  const std::string folded = lower(html);
  // Whitespace or the start must precede the name, so "data-src=" does not count as src.
  static const std::regex kSrcAttribute(R"((^|\s)src\s*=)");
  std::vector<std::string> scripts;
  size_t pos = 0;
  while ((pos = folded.find("<script", pos)) != std::string::npos) {
    const size_t name_end = pos + 7;
    if (name_end < folded.size() && folded[name_end] != '>' &&
        std::isspace(static_cast<unsigned char>(folded[name_end])) == 0) {
      pos = name_end;  // "<scripts>" or similar: not a script element
      continue;
    }
    const size_t tag_end = folded.find('>', name_end);
    // An unfinished tag or element ends the scan; scripts found so far are still returned.
    if (tag_end == std::string::npos) break;
    const size_t close = folded.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    const std::string attributes = folded.substr(name_end, tag_end - name_end);
    if (!std::regex_search(attributes, kSrcAttribute)) {
      // Cut from the original text, since a digest depends on the exact letter case.
      scripts.emplace_back(html.substr(tag_end + 1, close - tag_end - 1));
    }
    pos = close + 8;
  }
  return scripts;
}

}  // namespace zentrova::resources
