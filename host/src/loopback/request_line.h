#pragma once

// The receiver's decision about one request line, and the exact bytes it answers with. Pure
// functions, so that they can be tested and fuzzed without sockets.

#include <string>
#include <string_view>

namespace zentrova::loopback {

enum class LineVerdict {
  /// Fewer than two parts: answer 400 and keep waiting.
  kBadRequest,
  /// Another path, or no "code" or "error" query parameter on a receiver that takes any path:
  /// answer 404, keep waiting.
  kNotFound,
  /// The callback path, but its "state" is not the one of the sign-in the receiver waits for (a
  /// stale tab of an earlier attempt, or another program): answer 400, keep waiting.
  kWrongState,
  /// The callback path itself with the pending state, but with neither "code" nor "error": the
  /// provider sent the browser back without a result. Answer with the "not completed" page, report
  /// the failure, stop.
  kIncomplete,
  /// The sign-in redirect: answer 200 with the done page, emit the callback, stop.
  kAccept,
};

struct LineDecision {
  LineVerdict verdict = LineVerdict::kBadRequest;
  /// The request target exactly as received (only meaningful for kAccept).
  std::string_view target;
};

/// Decides what to do with a request line (UTF-8, possibly ending in CR LF). The method is not
/// checked. The target's path (before "?", trailing "/" removed) must equal `expected_path`
/// exactly, and its query must hold a parameter named "code" or "error": the authorization
/// response, and nothing that merely contains those letters ("/cb/code=x", "?xcode=1"). On a
/// named callback path, a whole request line (with its "HTTP/" version) whose target has neither
/// is kIncomplete; with an empty `expected_path` (any path), or a line broken off before its
/// version, it stays kNotFound, so that side requests (favicon) and cut-off clients cannot end the
/// sign-in. Only the sign-in the receiver waits for ends it: a callback (kAccept or kIncomplete)
/// whose first "state" parameter, decoded as a browser's form data is, differs from
/// `expected_state` (or that has none) is kWrongState instead.
LineDecision classify_request_line(std::string_view line, std::string_view expected_path,
                                   std::string_view expected_state);

/// "HTTP/1.1 400", "Connection: close", empty line; no reason phrase, no body. Also the answer to
/// a callback of another sign-in (kWrongState).
extern const std::string_view kBadRequestAnswer;
/// "HTTP/1.1 404", "Connection: close", empty line; no reason phrase, no body.
extern const std::string_view kNotFoundAnswer;

/// The 200 answer carrying the done page, with its exact Content-Length.
std::string accepted_answer();

/// The 400 answer carrying the "not completed" page, with its exact Content-Length.
std::string incomplete_answer();

/// The pages shown in the browser after the sign-in redirect: Russian, self-contained, inline
/// styles, no script, light and dark, no animation under reduced motion. The done page follows an
/// accepted callback; the "not completed" page a callback that carried no result.
std::string_view done_page();
std::string_view incomplete_page();

}  // namespace zentrova::loopback
