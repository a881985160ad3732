#pragma once

// Errors are values in the host: every operation that can fail returns a Result, whose error is a
// text meant for the user or the maintainer, with the kind of failure beside it (ErrorCode, which
// the page branches on). Nothing throws across the bridge.

#include <string>
#include <utility>
#include <variant>

#include "common/error_code.h"

namespace zentrova {

/// The failure side of a Result: a text that says what went wrong in actionable words, and its
/// kind.
struct Error {
  std::string message;
  ErrorCode code = ErrorCode::kFailed;
};

/// Builds an Error; reads well at return sites: `return error("file not found");`.
inline Error error(std::string message) {
  return Error{std::move(message)};
}

/// Builds an Error of a known kind: `return error(ErrorCode::kIo, "could not read " + path);`.
inline Error error(ErrorCode code, std::string message) {
  return Error{std::move(message), code};
}

/// Either a value of T or an Error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error failure)  // NOLINT(google-explicit-constructor): implicit by design
      : state_(std::in_place_index<1>, std::move(failure)) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; only valid when ok().
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }

  /// The error text; only valid when !ok().
  [[nodiscard]] const std::string& error() const { return std::get<1>(state_).message; }
  /// The whole failure, text and kind, to pass on; only valid when !ok().
  [[nodiscard]] const Error& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

/// A Result without a value: success or an Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error failure) : failure_(std::move(failure)), ok_(false) {}  // NOLINT: implicit by design

  [[nodiscard]] bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  [[nodiscard]] const std::string& error() const { return failure_.message; }
  [[nodiscard]] const Error& failure() const { return failure_; }

 private:
  Error failure_;
  bool ok_ = true;
};

}  // namespace zentrova
