#pragma once

// What kind of failure an Error is: a closed set that travels to the page beside the error's text,
// so the page branches on the kind and never on the words (which stay for people, some of them
// fixed texts). The page's command table holds the same set (ui/host/commands/error-codes.ts);
// command_table_test fails when the two differ.

#include <array>
#include <string_view>

namespace zentrova {

enum class ErrorCode {
  kFailed,        // anything not named below
  kNotFound,      // no such command, store, request or file
  kNotPermitted,  // refused by the grant or a scope
  kInvalidArgs,   // arguments of the wrong shape or value
  kNotPicked,     // a file the user did not choose in the file dialog
  kTooLarge,      // over a size limit
  kTimedOut,      // a time limit passed
  kCancelled,     // ended on request
  kIo,            // the operating system could not read, write or keep something
  kNetwork,       // an HTTP transfer failed
};

inline constexpr std::array kErrorCodes = {
    ErrorCode::kFailed,    ErrorCode::kNotFound, ErrorCode::kNotPermitted, ErrorCode::kInvalidArgs,
    ErrorCode::kNotPicked, ErrorCode::kTooLarge, ErrorCode::kTimedOut,     ErrorCode::kCancelled,
    ErrorCode::kIo,        ErrorCode::kNetwork,
};

/// The code's name on the wire ("not_permitted").
constexpr std::string_view error_code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::kFailed:
      return "failed";
    case ErrorCode::kNotFound:
      return "not_found";
    case ErrorCode::kNotPermitted:
      return "not_permitted";
    case ErrorCode::kInvalidArgs:
      return "invalid_args";
    case ErrorCode::kNotPicked:
      return "not_picked";
    case ErrorCode::kTooLarge:
      return "too_large";
    case ErrorCode::kTimedOut:
      return "timed_out";
    case ErrorCode::kCancelled:
      return "cancelled";
    case ErrorCode::kIo:
      return "io";
    case ErrorCode::kNetwork:
      return "network";
  }
  return "failed";
}

}  // namespace zentrova
