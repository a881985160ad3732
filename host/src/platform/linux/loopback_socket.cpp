// POSIX sockets for the loopback receiver.

#include "platform/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/linux/posix.h"

namespace zentrova::loopback {
namespace {

using platform::os_error_text;

int fd_of(intptr_t handle) {
  return static_cast<int>(handle);
}

// Errors that accept(2) documents as "the connection went away before it was accepted": the
// receiver keeps waiting instead of giving up on the sign-in.
bool is_transient_accept_error(int code) {
  switch (code) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

enum class Waited { kReady, kTimedOut, kStopped, kFailed };

// Waits up to `wait_ms` for `fd` to become readable, watching `stop`'s wake-up descriptor beside
// it so that a cancel ends the wait at once. kFailed leaves errno set; an interrupted wait counts
// as timed out (callers loop on their own deadline).
Waited wait_readable(int fd, GCancellable* stop, long wait_ms) {
  if (stop != nullptr && g_cancellable_is_cancelled(stop)) return Waited::kStopped;
  // -1 when there is no signal to watch (poll ignores negative descriptors).
  const int wake = stop != nullptr ? g_cancellable_get_fd(stop) : -1;
  std::array<pollfd, 2> fds = {{{fd, POLLIN, 0}, {wake, POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait_ms));
  const int code = errno;
  if (wake >= 0) g_cancellable_release_fd(stop);
  if (stop != nullptr && g_cancellable_is_cancelled(stop)) return Waited::kStopped;
  if (ready < 0) {
    errno = code;
    return code == EINTR ? Waited::kTimedOut : Waited::kFailed;
  }
  return ready == 0 ? Waited::kTimedOut : Waited::kReady;
}

}  // namespace

Connection::~Connection() {
  ::close(fd_of(handle_));
}

Result<std::string> Connection::read_line(std::chrono::milliseconds limit, size_t max_bytes,
                                          GCancellable* stop) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  std::string line;
  std::array<char, 8192> buffer{};
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return error("read timed out");
    const Waited waited = wait_readable(fd_of(handle_), stop, left.count());
    if (waited == Waited::kStopped) return error("receiver stopped");
    if (waited == Waited::kFailed) return error(os_error_text(errno));
    if (waited == Waited::kTimedOut) continue;  // the deadline is checked above
    // Peek first so that nothing after the line feed is consumed; the rest of the request is
    // never read.
    ssize_t got = ::recv(fd_of(handle_), buffer.data(), buffer.size(), MSG_PEEK);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return error(os_error_text(errno));
    }
    if (got == 0) return line;  // end of stream: what was read is the line
    auto* newline = static_cast<char*>(std::memchr(buffer.data(), '\n', static_cast<size_t>(got)));
    size_t take =
        newline ? static_cast<size_t>(newline - buffer.data()) + 1 : static_cast<size_t>(got);
    ssize_t consumed = ::recv(fd_of(handle_), buffer.data(), take, 0);
    if (consumed <= 0) return error(consumed == 0 ? "connection closed" : os_error_text(errno));
    line.append(buffer.data(), static_cast<size_t>(consumed));
    if (newline && static_cast<size_t>(consumed) == take) return line;
    if (line.size() > max_bytes) return error("request line too long");
  }
}

void Connection::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a browser that closed early must not kill the host with SIGPIPE.
    ssize_t sent = ::send(fd_of(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

void Connection::finish(std::chrono::milliseconds limit, GCancellable* stop) const {
  ::shutdown(fd_of(handle_), SHUT_WR);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  std::array<char, 8192> buffer{};
  size_t discarded = 0;
  while (discarded < size_t{1024} * 1024) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    const Waited waited = wait_readable(fd_of(handle_), stop, left.count());
    if (waited == Waited::kTimedOut) continue;
    if (waited != Waited::kReady) return;
    ssize_t got = ::recv(fd_of(handle_), buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    discarded += static_cast<size_t>(got);
  }
}

Result<std::unique_ptr<Listener>> Listener::bind(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return error(os_error_text(errno));
  // A port held by anyone must count as busy, so no SO_REUSEPORT. SO_REUSEADDR is set on purpose:
  // on Linux it never lets a second socket bind a port that a socket listens on (unlike Windows,
  // where it would allow taking the port over); it only lets this bind succeed while connections
  // of an earlier receiver on the port sit in TIME_WAIT, which otherwise makes a retried sign-in
  // fail with "port busy" for a minute after every completed one.
  int reuse = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 128) != 0) {
    int code = errno;
    ::close(fd);
    return error(os_error_text(code));
  }
  return std::unique_ptr<Listener>(new Listener(fd));
}

Listener::~Listener() {
  ::close(fd_of(handle_));
}

Result<void> Listener::set_nonblocking() const {
  int flags = ::fcntl(fd_of(handle_), F_GETFL);
  if (flags < 0 || ::fcntl(fd_of(handle_), F_SETFL, flags | O_NONBLOCK) != 0)
    return error(os_error_text(errno));
  return {};
}

Result<std::optional<std::unique_ptr<Connection>>> Listener::accept(std::chrono::milliseconds wait,
                                                                    GCancellable* stop) const {
  const Waited waited = wait_readable(fd_of(handle_), stop, wait.count());
  if (waited == Waited::kFailed) return error(os_error_text(errno));
  if (waited != Waited::kReady) return std::optional<std::unique_ptr<Connection>>();
  int fd = ::accept4(fd_of(handle_), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    if (is_transient_accept_error(errno)) return std::optional<std::unique_ptr<Connection>>();
    return error(os_error_text(errno));
  }
  return std::optional<std::unique_ptr<Connection>>(std::make_unique<Connection>(fd));
}

}  // namespace zentrova::loopback
