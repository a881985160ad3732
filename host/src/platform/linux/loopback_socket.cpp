// POSIX sockets for the loopback receiver, with GLib's cancellable as the stop signal's wake-up.

#include "platform/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/gobject_ptr.h"
#include "platform/linux/posix.h"

namespace zentrova::loopback {

struct StopSignal::Native {
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
};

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

// The stop signal's wake-up: GLib's cancellable, whose descriptor a poll can watch.
GCancellable* cancellable_of(const StopSignal* stop) {
  return stop != nullptr ? stop->native().cancellable.get() : nullptr;
}

// Takes `stop`'s wake-up descriptor for one poll and gives it back afterwards.
class WakeFd {
 public:
  explicit WakeFd(GCancellable* cancellable)
      : cancellable_(cancellable),
        fd_(cancellable != nullptr ? g_cancellable_get_fd(cancellable) : -1) {}
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;
  WakeFd(WakeFd&&) = delete;
  WakeFd& operator=(WakeFd&&) = delete;
  ~WakeFd() {
    if (fd_ >= 0) g_cancellable_release_fd(cancellable_);
  }
  /// -1 when there is no signal to watch (poll ignores negative descriptors).
  [[nodiscard]] int fd() const { return fd_; }

 private:
  GCancellable* cancellable_;
  int fd_;
};

enum class Waited { kReady, kTimedOut, kStopped, kFailed };

// Waits up to `wait_ms` for `fd` to become readable (or writable, with `events` POLLOUT), watching
// `stop`'s wake-up descriptor beside it so that a stop ends the wait at once. kFailed leaves errno
// set; an interrupted wait counts as timed out (callers loop on their own deadline).
Waited wait_for(int fd, short events, const StopSignal* stop, long wait_ms) {
  if (stop != nullptr && stop->raised()) return Waited::kStopped;
  int code = 0;
  int ready = 0;
  {
    const WakeFd wake(cancellable_of(stop));
    std::array<pollfd, 2> fds = {{{fd, events, 0}, {wake.fd(), POLLIN, 0}}};
    ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait_ms));
    code = errno;
  }
  if (stop != nullptr && stop->raised()) return Waited::kStopped;
  if (ready < 0) {
    errno = code;
    return code == EINTR ? Waited::kTimedOut : Waited::kFailed;
  }
  return ready == 0 ? Waited::kTimedOut : Waited::kReady;
}

long milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
}

}  // namespace

StopSignal::StopSignal() : native_(std::make_unique<Native>()) {}
StopSignal::~StopSignal() = default;

void StopSignal::raise() {
  g_cancellable_cancel(native_->cancellable.get());
}

bool StopSignal::raised() const {
  return g_cancellable_is_cancelled(native_->cancellable.get()) != FALSE;
}

Connection::~Connection() {
  ::close(fd_of(handle_));
}

Result<LineProgress> Connection::read_line_part(std::string& line, size_t max_bytes) const {
  std::array<char, 8192> buffer{};
  while (true) {
    // Peek first so that nothing after the line feed is consumed; the rest of the request is
    // never read.
    const ssize_t got = ::recv(fd_of(handle_), buffer.data(), buffer.size(), MSG_PEEK);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return LineProgress::kPartial;
      return error(os_error_text(errno));
    }
    if (got == 0) return LineProgress::kEnded;  // end of stream: what was read is the line
    auto* newline = static_cast<char*>(std::memchr(buffer.data(), '\n', static_cast<size_t>(got)));
    const size_t take =
        newline ? static_cast<size_t>(newline - buffer.data()) + 1 : static_cast<size_t>(got);
    const ssize_t consumed = ::recv(fd_of(handle_), buffer.data(), take, 0);
    if (consumed <= 0) return error(consumed == 0 ? "connection closed" : os_error_text(errno));
    line.append(buffer.data(), static_cast<size_t>(consumed));
    if (newline && static_cast<size_t>(consumed) == take) return LineProgress::kComplete;
    if (line.size() > max_bytes) return error("request line too long");
  }
}

void Connection::write_all(std::string_view bytes, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a browser that closed early must not kill the host with SIGPIPE.
    const ssize_t sent =
        ::send(fd_of(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const long left = milliseconds_left(deadline);
      if (left <= 0 || wait_for(fd_of(handle_), POLLOUT, nullptr, left) == Waited::kFailed) return;
      continue;
    }
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

void Connection::close_sending() const {
  ::shutdown(fd_of(handle_), SHUT_WR);
}

bool Connection::discard_input() const {
  std::array<char, 8192> buffer{};
  // Bounded per call, so that a client that floods cannot keep the receiver here.
  for (int round = 0; round < 16; ++round) {
    const ssize_t got = ::recv(fd_of(handle_), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
  }
  return true;
}

void Connection::finish(std::chrono::milliseconds limit, const StopSignal* stop) const {
  close_sending();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  size_t discarded = 0;
  while (discarded < size_t{1024} * 1024) {
    const long left = milliseconds_left(deadline);
    if (left <= 0) return;
    const Waited waited = wait_for(fd_of(handle_), POLLIN, stop, left);
    if (waited == Waited::kTimedOut) continue;
    if (waited != Waited::kReady) return;
    std::array<char, 8192> buffer{};
    const ssize_t got = ::recv(fd_of(handle_), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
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

Result<std::optional<std::unique_ptr<Connection>>> Listener::accept() const {
  // Connections never block the receiver: every read and write of theirs only takes what is there.
  const int fd = ::accept4(fd_of(handle_), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    if (is_transient_accept_error(errno)) return std::optional<std::unique_ptr<Connection>>();
    return error(os_error_text(errno));
  }
  return std::optional<std::unique_ptr<Connection>>(std::make_unique<Connection>(fd));
}

Result<Readiness> wait_for_input(const Listener& listener,
                                 const std::vector<const Connection*>& connections,
                                 std::chrono::milliseconds wait, const StopSignal* stop) {
  Readiness found;
  found.connections.assign(connections.size(), false);
  if (stop != nullptr && stop->raised()) {
    found.stopped = true;
    return found;
  }
  const WakeFd wake(cancellable_of(stop));
  // The listener first, the connections in their order, the stop signal's wake-up last.
  std::vector<pollfd> fds;
  fds.reserve(connections.size() + 2);
  fds.push_back({fd_of(listener.handle()), POLLIN, 0});
  for (const Connection* connection : connections)
    fds.push_back({fd_of(connection->handle()), POLLIN, 0});
  fds.push_back({wake.fd(), POLLIN, 0});
  const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
  if (ready < 0 && errno != EINTR) return error(os_error_text(errno));
  found.stopped = stop != nullptr && stop->raised();
  if (ready <= 0 || found.stopped) return found;
  // A hang-up or an error counts as "something to read": the read then tells what happened.
  constexpr short kInput = POLLIN | POLLHUP | POLLERR;
  found.listener = (fds.front().revents & kInput) != 0;
  for (size_t i = 0; i < connections.size(); ++i)
    found.connections[i] = (fds[i + 1].revents & kInput) != 0;
  return found;
}

}  // namespace zentrova::loopback
