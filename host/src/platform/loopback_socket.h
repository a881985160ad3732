#pragma once

// The loopback receiver's sockets: a TCP listener on 127.0.0.1, the connections it accepts, and
// one wait over all of them. One implementation per platform
// (src/platform/<os>/loopback_socket.cpp). Reads and writes never wait on their own: the receiver
// serves several connections on one thread, and a connection that says nothing must not hold the
// others back. Every wait also watches an optional stop signal, so that a receiver being ended
// wakes at once instead of at the end of its wait.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace zentrova::loopback {

/// Ends the waits that watch it, at once and for good (a receiver being replaced or cancelled).
/// Raising it is safe from any thread.
class StopSignal {
 public:
  StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  StopSignal(StopSignal&&) = delete;
  StopSignal& operator=(StopSignal&&) = delete;
  ~StopSignal();

  void raise();
  [[nodiscard]] bool raised() const;

  /// The platform's own state (a wake-up the waits can watch beside their sockets).
  struct Native;
  [[nodiscard]] Native& native() const { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

/// How far a read of the request line got.
enum class LineProgress {
  /// The line ends with its line feed.
  kComplete,
  /// The client closed its side: what was read is all there is.
  kEnded,
  /// More may come; wait for the connection again.
  kPartial,
};

/// One accepted connection; closed when destroyed.
class Connection {
 public:
  explicit Connection(intptr_t handle) : handle_(handle) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&&) = delete;
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  /// Appends what has arrived to `line`, up to and including the first line feed and never past
  /// it (the rest of the request is never read), without waiting. An error describes a failed
  /// read (reset) or a line longer than `max_bytes`.
  Result<LineProgress> read_line_part(std::string& line, size_t max_bytes) const;

  /// Sends all of `bytes`, waiting for room at most `limit` in all (a client that reads nothing
  /// cannot hold the receiver longer); failures (the browser went away) are ignored by design.
  void write_all(std::string_view bytes, std::chrono::milliseconds limit) const;

  /// Ends sending: the client sees the end of the answer.
  void close_sending() const;

  /// Reads and drops what has arrived, without waiting. False once the client has closed its side
  /// (or the connection failed): nothing more will come.
  [[nodiscard]] bool discard_input() const;

  /// Ends an answered connection gracefully: no more writes, then the rest of the request (the
  /// headers nobody reads) is discarded until the browser closes or `limit` passes. Closing with
  /// unread input would reset the connection, and a reset can make the browser drop the answer.
  /// A raised `stop` ends the wait at once.
  void finish(std::chrono::milliseconds limit, const StopSignal* stop = nullptr) const;

  /// The platform's handle of the socket.
  [[nodiscard]] intptr_t handle() const { return handle_; }

 private:
  intptr_t handle_;
};

/// A listening TCP socket on 127.0.0.1; closed (and the port freed) when destroyed.
class Listener {
 public:
  /// Binds 127.0.0.1:`port` so that a port another socket listens on (or is bound to) is busy,
  /// while connections of an earlier receiver that are only waiting out their close do not count.
  /// The error is the operating system's text ("Address already in use").
  static Result<std::unique_ptr<Listener>> bind(int port);

  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  Listener(Listener&&) = delete;
  Listener& operator=(Listener&&) = delete;
  ~Listener();

  Result<void> set_nonblocking() const;

  /// Takes a waiting connection without waiting. Empty when none waits (transient network errors
  /// and interrupted calls count as "none waits"); an error for a real failure.
  [[nodiscard]] Result<std::optional<std::unique_ptr<Connection>>> accept() const;

  /// The platform's handle of the socket.
  [[nodiscard]] intptr_t handle() const { return handle_; }

 private:
  explicit Listener(intptr_t handle) : handle_(handle) {}
  intptr_t handle_;
};

/// What a wait found.
struct Readiness {
  /// The stop signal was raised.
  bool stopped = false;
  /// A connection waits to be accepted.
  bool listener = false;
  /// Per watched connection, in the order given: input arrived, or the client closed or failed.
  std::vector<bool> connections;
};

/// Waits up to `wait` until the listener has a connection waiting, one of `connections` has
/// something to read, or `stop` is raised; an interrupted wait finds nothing. An error (with the
/// system's text) for a wait that failed.
Result<Readiness> wait_for_input(const Listener& listener,
                                 const std::vector<const Connection*>& connections,
                                 std::chrono::milliseconds wait, const StopSignal* stop = nullptr);

}  // namespace zentrova::loopback
