#include "loopback/request_line.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "common/url.h"

namespace zentrova::loopback {
namespace {

// Splits at runs of Unicode white space, like the receiver's line reader expects (CR LF included).
std::vector<std::string_view> split_whitespace(std::string_view line, size_t max_parts) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  size_t start = std::string_view::npos;
  while (pos < line.size() && parts.size() < max_parts) {
    size_t here = pos;
    auto c = url::decode_utf8(line, pos);
    if (!c) {
      // Not expected (lines are checked first); treat the byte as part of a word.
      pos = here + 1;
      if (start == std::string_view::npos) start = here;
      continue;
    }
    if (url::is_unicode_whitespace(*c)) {
      if (start != std::string_view::npos) parts.push_back(line.substr(start, here - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = here;
    }
  }
  if (start != std::string_view::npos && parts.size() < max_parts)
    parts.push_back(line.substr(start, pos - start));
  return parts;
}

// The value of a query parameter as a browser's form decoding gives it ("+" is a space, "%2B" a
// plus); none when its escapes are broken or decode to a NUL, which no pending state holds.
std::optional<std::string> form_decoded(std::string_view value) {
  std::string plus_as_space(value);
  std::replace(plus_as_space.begin(), plus_as_space.end(), '+', ' ');
  std::unique_ptr<char, decltype(&g_free)> decoded(
      g_uri_unescape_string(plus_as_space.c_str(), nullptr), &g_free);
  if (decoded == nullptr) return std::nullopt;
  return std::string(decoded.get());
}

// What the query of a callback says: whether it holds the authorization response, and its
// first "state" parameter (the one the UI reads too).
struct CallbackQuery {
  bool has_result = false;
  std::optional<std::string_view> state;
};

CallbackQuery read_query(std::string_view query) {
  CallbackQuery found;
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    if (name == "code" || name == "error") found.has_result = true;
    if (name == "state" && !found.state)
      found.state = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return found;
}

bool state_matches(const CallbackQuery& query, std::string_view expected_state) {
  if (!query.state || expected_state.empty()) return false;
  const std::optional<std::string> state = form_decoded(*query.state);
  return state && *state == expected_state;
}

}  // namespace

const std::string_view kBadRequestAnswer = "HTTP/1.1 400\r\nConnection: close\r\n\r\n";
const std::string_view kNotFoundAnswer = "HTTP/1.1 404\r\nConnection: close\r\n\r\n";

LineDecision classify_request_line(std::string_view line, std::string_view expected_path,
                                   std::string_view expected_state) {
  auto parts = split_whitespace(line, 3);
  if (parts.size() < 2) return {LineVerdict::kBadRequest, {}};
  std::string_view target = parts[1];
  const size_t question = target.find('?');
  std::string_view path = target.substr(0, question);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path != expected_path) return {LineVerdict::kNotFound, {}};
  // Only a whole request line ("GET /callback?state=x HTTP/1.1") ends the wait: a client that
  // broke off in the middle of the target ("GET /callback?co") may have been cut short.
  const bool whole_line = parts.size() == 3 && parts[2].starts_with("HTTP/");
  const CallbackQuery query = question == std::string_view::npos
                                  ? CallbackQuery{}
                                  : read_query(target.substr(question + 1));
  if (!query.has_result && (expected_path.empty() || !whole_line))
    return {LineVerdict::kNotFound, {}};
  if (!state_matches(query, expected_state)) return {LineVerdict::kWrongState, {}};
  if (!query.has_result) return {LineVerdict::kIncomplete, {}};
  return {LineVerdict::kAccept, target};
}

namespace {

std::string page_answer(std::string_view status_line, std::string_view page) {
  std::string answer(status_line);
  answer += "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  answer += std::to_string(page.size());
  answer += "\r\nConnection: close\r\n\r\n";
  answer += page;
  return answer;
}

}  // namespace

std::string accepted_answer() {
  return page_answer("HTTP/1.1 200 OK", done_page());
}

std::string incomplete_answer() {
  return page_answer("HTTP/1.1 400 Bad Request", incomplete_page());
}

}  // namespace zentrova::loopback
