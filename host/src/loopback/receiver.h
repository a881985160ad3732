#pragma once

// The one-shot OAuth loopback receiver: binds the redirect URI's port on 127.0.0.1, waits on a
// thread of its own for the browser's redirect of the one sign-in it was started for, answers it
// with the done page and reports the callback URL through exactly one event. It serves several
// connections at once, so no other local program can hold the browser's redirect back by
// connecting and saying nothing, nor end the wait with a callback of its own making.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "common/result.h"
#include "platform/loopback_socket.h"

namespace zentrova::loopback {

inline constexpr std::string_view kCallbackEvent = "oauth-loopback-callback";
inline constexpr std::string_view kErrorEvent = "oauth-loopback-error";

/// The error event's text when no callback arrived within the wait limit.
inline constexpr std::string_view kTimeoutText = "Время ожидания входа истекло (10 мин)";

/// The error event's text when the browser comes back to the callback path with neither "code"
/// nor "error": the provider gave no result, so the wait ends instead of running to its time-out.
inline constexpr std::string_view kIncompleteText =
    "Вход не завершён: сервер входа вернул браузер без результата. Попробуйте войти снова.";

/// Emits a host event; must be callable from any thread and outlive every receiver.
using EmitFunction = std::function<void(std::string_view event, const nlohmann::json& payload)>;

/// Lets the owner of a receiver end it early. A stopped receiver wakes at once from whatever it
/// waits on (a connection, a slow client's line, a client's close), closes its listener (the port
/// is free again) and ends without an event: it was replaced or cancelled, not failed.
class ReceiverControl {
 public:
  void stop() { stop_signal_.raise(); }
  [[nodiscard]] bool stopping() const { return stop_signal_.raised(); }
  /// What the receiver's waits watch besides their sockets.
  [[nodiscard]] const StopSignal& stop_signal() const { return stop_signal_; }

 private:
  StopSignal stop_signal_;
};

struct ReceiverOptions {
  /// The monotonic clock; tests move it forward to reach the deadline at once.
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
  /// How long the receiver waits for the redirect before it gives up.
  std::chrono::milliseconds wait_limit = std::chrono::minutes(10);
  /// How long one connection may take to send its request line. Short: a browser sends it at once,
  /// and a connection that says nothing only takes one of the receiver's places meanwhile.
  std::chrono::milliseconds read_limit = std::chrono::seconds(10);
  /// How many connections the receiver serves at once; one more takes the place of the oldest.
  size_t max_connections = 32;
  /// How often the receiver looks at the deadline while no connection arrives.
  std::chrono::milliseconds poll_interval = std::chrono::milliseconds(100);
  /// Optional: lets the caller stop the receiver.
  std::shared_ptr<ReceiverControl> control;
};

/// The error text of a sign-in started without the state of its authorization request.
inline constexpr std::string_view kNoStateText =
    "The sign-in receiver needs the state of the pending sign-in request";

/// Validates `redirect_uri`, binds its port and starts the receiver thread for the sign-in whose
/// authorization request carried `state` (not empty): only a callback with that state ends the
/// wait; any other gets a 400 answer and the wait goes on. Succeeds as soon as the receiver
/// listens; every later outcome arrives through `emit`: kCallbackEvent with the full callback URL,
/// or kErrorEvent with a text (time-out, socket failure, accept failure, a return to the callback
/// path without a result: kIncompleteText). It ends with its one event, and its port is free by
/// then, unless `options.control` stops it first.
Result<void> begin_loopback(std::string_view redirect_uri, std::string_view state,
                            EmitFunction emit, ReceiverOptions options = {});

/// How many receivers are running in this process.
size_t running_receivers();

/// The receivers started per window. A new sign-in attempt of a window ends the receiver that
/// window started before, so repeated attempts never pile up listening threads, and a cancelled
/// sign-in ends it through end(). Ending a receiver wakes it at once and waits for its thread to
/// leave (microseconds: every wait of the receiver watches its stop signal), so when begin() or
/// end() returns, the old thread is gone and its port is free.
class LoopbackReceivers {
 public:
  LoopbackReceivers() = default;
  LoopbackReceivers(const LoopbackReceivers&) = delete;
  LoopbackReceivers& operator=(const LoopbackReceivers&) = delete;
  LoopbackReceivers(LoopbackReceivers&&) = delete;
  LoopbackReceivers& operator=(LoopbackReceivers&&) = delete;
  /// Ends every receiver still running.
  ~LoopbackReceivers();

  Result<void> begin(const std::string& owner, std::string_view redirect_uri,
                     std::string_view state, EmitFunction emit, ReceiverOptions options = {});

  /// Ends the receiver `owner` started, without an event; nothing happens when none runs (it
  /// already ended with its event, or was never started).
  void end(std::string_view owner);

 private:
  struct Running {
    std::shared_ptr<ReceiverControl> control;
    std::thread thread;
  };
  static void stop_and_join(Running& receiver);

  std::mutex mutex_;
  std::map<std::string, Running, std::less<>> running_;
};

}  // namespace zentrova::loopback
