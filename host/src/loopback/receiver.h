#pragma once

// The one-shot OAuth loopback receiver: binds the redirect URI's port on 127.0.0.1, waits on a
// thread of its own for the browser's sign-in redirect, answers it with the done page and reports
// the callback URL through exactly one event.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::loopback {

inline constexpr std::string_view kCallbackEvent = "oauth-loopback-callback";
inline constexpr std::string_view kErrorEvent = "oauth-loopback-error";

/// Emits a host event; must be callable from any thread and outlive every receiver.
using EmitFunction = std::function<void(std::string_view event, const nlohmann::json& payload)>;

/// Lets the owner of a receiver end it early. A stopped receiver closes its listener (the port is
/// free again) and ends without an event: it was replaced, not failed.
class ReceiverControl {
 public:
  void stop() { stop_ = true; }
  [[nodiscard]] const std::atomic<bool>& stopping() const { return stop_; }
  /// Waits up to `limit` until the receiver has ended; true when it has.
  bool wait_until_ended(std::chrono::milliseconds limit);
  /// Called by the receiver thread as its last step.
  void mark_ended();
  /// The port the receiver listens on (0 before it is known).
  [[nodiscard]] int port() const { return port_; }
  void set_port(int port) { port_ = port; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> port_{0};
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
};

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
  /// Optional: lets the caller stop the receiver.
  std::shared_ptr<ReceiverControl> control;
};

/// Validates `redirect_uri`, binds its port and starts the receiver thread. Succeeds as soon as
/// the receiver listens; every later outcome arrives through `emit`: kCallbackEvent with the full
/// callback URL, or kErrorEvent with a text (time-out, socket failure, accept failure). It ends
/// with its one event, and its port is free by then, unless `options.control` stops it first.
Result<void> begin_loopback(std::string_view redirect_uri, EmitFunction emit,
                            ReceiverOptions options = {});

/// How many receivers are running in this process.
size_t running_receivers();

/// The receivers started per window. A new sign-in attempt of a window ends the receiver that
/// window started before (it ends without an event within one poll interval, and before the new
/// one binds when both use the same port), so repeated attempts never pile up listening threads.
class LoopbackReceivers {
 public:
  /// How long a new attempt waits for the earlier receiver to let go of its port.
  static constexpr std::chrono::milliseconds kReplaceWait{2000};

  Result<void> begin(const std::string& owner, std::string_view redirect_uri, EmitFunction emit,
                     ReceiverOptions options = {});

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ReceiverControl>, std::less<>> controls_;
};

}  // namespace zentrova::loopback
