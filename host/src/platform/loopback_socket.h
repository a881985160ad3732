#pragma once

// The loopback receiver's sockets: a TCP listener on 127.0.0.1 and the connections it accepts.
// One implementation per platform (src/platform/<os>/loopback_socket.cpp). Every wait also
// watches an optional stop signal (a GCancellable), so that a receiver being ended wakes at once
// instead of at the end of its wait.

#include <gio/gio.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::loopback {

/// One accepted connection; closed when destroyed.
class Connection {
 public:
  explicit Connection(intptr_t handle) : handle_(handle) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&&) = delete;
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  /// Reads up to and including the first line feed, or to the end of the stream, giving up after
  /// `limit` in total (a slow sender cannot hold the receiver longer) or beyond `max_bytes`.
  /// Errors describe the failure (time-out, reset, too long).
  /// When `stop` is cancelled, the read gives up at once ("receiver stopped").
  Result<std::string> read_line(std::chrono::milliseconds limit, size_t max_bytes,
                                GCancellable* stop = nullptr) const;

  /// Sends all of `bytes`; failures (the browser went away) are ignored by design.
  void write_all(std::string_view bytes) const;

  /// Ends an answered connection gracefully: no more writes, then the rest of the request (the
  /// headers nobody reads) is discarded until the browser closes or `limit` passes. Closing with
  /// unread input would reset the connection, and a reset can make the browser drop the answer.
  /// A cancelled `stop` ends the wait at once.
  void finish(std::chrono::milliseconds limit, GCancellable* stop = nullptr) const;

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

  /// Waits up to `wait` for a connection. Empty when none arrived or `stop` was cancelled; an
  /// error for a real failure (transient network errors and interrupted calls count as "none
  /// arrived").
  Result<std::optional<std::unique_ptr<Connection>>> accept(std::chrono::milliseconds wait,
                                                            GCancellable* stop = nullptr) const;

 private:
  explicit Listener(intptr_t handle) : handle_(handle) {}
  intptr_t handle_;
};

}  // namespace zentrova::loopback
