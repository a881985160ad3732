#pragma once

// The one-shot OAuth loopback receiver: binds the redirect URI's port on 127.0.0.1, waits on a
// thread of its own for the browser's sign-in redirect, answers it with the done page and reports
// the callback URL through exactly one event.

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.h"

namespace zentrova::loopback {

inline constexpr std::string_view kCallbackEvent = "oauth-loopback-callback";
inline constexpr std::string_view kErrorEvent = "oauth-loopback-error";

/// Emits a host event; must be callable from any thread and outlive every receiver.
using EmitFunction = std::function<void(std::string_view event, const nlohmann::json& payload)>;

struct ReceiverOptions {
  /// The monotonic clock; tests move it forward to reach the deadline at once.
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
  /// How long the receiver waits for the redirect before it gives up.
  std::chrono::milliseconds wait_limit = std::chrono::minutes(10);
  /// How long one connection may take to send its request line.
  std::chrono::milliseconds read_limit = std::chrono::seconds(30);
  /// How often the receiver looks at the deadline while no connection arrives.
  std::chrono::milliseconds poll_interval = std::chrono::milliseconds(100);
};

/// Validates `redirect_uri`, binds its port and starts the receiver thread. Succeeds as soon as
/// the receiver listens; every later outcome arrives through `emit`: kCallbackEvent with the full
/// callback URL, or kErrorEvent with a text (time-out, socket failure, accept failure). The
/// receiver cannot be cancelled; it ends with its one event, and its port is free by then.
Result<void> begin_loopback(std::string_view redirect_uri, EmitFunction emit,
                            ReceiverOptions options = {});

}  // namespace zentrova::loopback
