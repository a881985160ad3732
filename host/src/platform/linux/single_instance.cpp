// Single instance through a per-user Unix socket guarded by a lock file, both in a folder only
// the user can enter ($XDG_RUNTIME_DIR, else /tmp/<name>-<uid> created 0700).
//
// Who is primary is decided by flock() on the lock file, never by the socket: the kernel drops
// the lock when the primary dies, so the next start takes it and may then safely replace the
// stale socket file. (Unlinking a socket because connect() failed is racy: two starters can each
// remove the other's fresh socket and both become primary.)
//
// Wire format, client to primary: "ZSI1", u32 count, then count x (u32 length, bytes); the first
// string is the working directory, the rest the argument list. The primary answers "OK" once it
// has handled the launch. Integers are little-endian.
//
// The primary accepts on the main loop but reads each message on a thread of its own, with one
// deadline for the whole message, so no client (a stalled or a dripping one) holds the windows.

#include "platform/single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "common/main_thread.h"
#include "platform/linux/posix.h"

namespace zentrova::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kMagic = "ZSI1";
constexpr uint32_t kMaxItems = 4096;
constexpr uint32_t kMaxBytes = 1U << 20U;
constexpr std::string_view kMaxBytesText = "1 MiB";
// A later start gives up after this long in all: a primary that is starting up or ending gets
// retried within it, one that accepts but does not answer (stopped, hung) is reported.
constexpr auto kGiveUpAfter = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(20);
// The primary reads each message on a thread of its own and drops it unless it arrives whole
// within this time; at most kMaxReaders are read at once, further connections are closed.
constexpr auto kMessageDeadline = std::chrono::seconds(2);
constexpr int kMaxReaders = 4;

Result<std::string> private_folder(const std::string& name) {
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return std::string(runtime);
  }
  const uid_t uid = ::getuid();
  const std::string folder = "/tmp/" + name + "-" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return error("cannot create " + folder + ": " + os_error_text(errno));
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    return error("cannot inspect " + folder + ": " + os_error_text(errno));
  // Someone else's folder (or a symlink planted there) would let them impersonate the primary.
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 0077U) != 0) {
    return error(folder + " is not a private folder of this user; remove it and start again");
  }
  return folder;
}

sockaddr_un socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool write_all(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly `size` bytes unless `deadline` passes first (the deadline is for the whole
// message, not per read: a client dripping one byte at a time cannot stretch it).
bool read_all(int fd, void* data, size_t size, Clock::time_point deadline) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void put_u32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8U * i)) & 0xFFU);
}

bool read_u32(int fd, uint32_t& value, Clock::time_point deadline) {
  std::array<unsigned char, 4> bytes{};
  if (!read_all(fd, bytes.data(), bytes.size(), deadline)) return false;
  value =
      bytes[0] | (bytes[1] << 8U) | (bytes[2] << 16U) | (static_cast<uint32_t>(bytes[3]) << 24U);
  return true;
}

// The size of a launch's message, and whether it fits the limits the primary reads.
Result<std::string> encode(const Launch& launch) {
  if (launch.argv.size() + 1 > kMaxItems) {
    return error("the command line has more than " + std::to_string(kMaxItems - 1) +
                 " arguments, the most a later start can pass to the running instance");
  }
  size_t total = launch.working_directory.size();
  for (const std::string& arg : launch.argv) total += arg.size();
  if (total > kMaxBytes) {
    return error("the command line is larger than " + std::string(kMaxBytesText) +
                 ", the most a later start can pass to the running instance");
  }
  std::string out(kMagic);
  put_u32(out, static_cast<uint32_t>(launch.argv.size() + 1));
  auto put = [&out](const std::string& text) {
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
  };
  put(launch.working_directory);
  for (const std::string& arg : launch.argv) put(arg);
  return out;
}

Result<Launch> decode(int fd, Clock::time_point deadline) {
  const Error late = error("the message did not arrive whole within " +
                           std::to_string(kMessageDeadline.count()) + " s");
  std::array<char, 4> magic{};
  uint32_t count = 0;
  if (!read_all(fd, magic.data(), magic.size(), deadline)) return late;
  if (std::string_view(magic.data(), magic.size()) != kMagic)
    return error("it is not a message of a later start");
  if (!read_u32(fd, count, deadline)) return late;
  if (count == 0 || count > kMaxItems) {
    return error("it announces " + std::to_string(count) + " items (the limit is " +
                 std::to_string(kMaxItems) + ")");
  }
  std::vector<std::string> items;
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!read_u32(fd, length, deadline)) return late;
    if (length > kMaxBytes - total) {
      return error("the command line is larger than " + std::string(kMaxBytesText) + ", the limit");
    }
    total += length;
    std::string item(length, '\0');
    if (!read_all(fd, item.data(), length, deadline)) return late;
    items.push_back(std::move(item));
  }
  Launch launch{.working_directory = items.front()};
  launch.argv.assign(items.begin() + 1, items.end());
  return launch;
}

// Sends `message` to the primary and waits for its "OK" until `deadline`; false when that did not
// happen.
bool forward(const std::string& socket_path, const std::string& message,
             Clock::time_point deadline) {
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return false;
  const sockaddr_un address = socket_address(socket_path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  // A send into a full buffer of a primary that does not read must not block past the deadline.
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  const timeval limit{
      .tv_sec = static_cast<time_t>(std::max<long>(left.count(), 1) / 1000000),
      .tv_usec = static_cast<suseconds_t>(std::max<long>(left.count(), 1) % 1000000)};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::array<char, 2> answer{};
  return write_all(fd.get(), message.data(), message.size()) &&
         read_all(fd.get(), answer.data(), answer.size(), deadline) &&
         std::string_view(answer.data(), answer.size()) == "OK";
}

// What the primary shares with its reader threads; they find it gone once the primary ends.
struct Serving {
  std::function<void(Launch)> on_launch;
  std::atomic<int> readers{0};
};

// On a reader thread: reads one message within the deadline, then hands it to the main thread,
// which runs the launch and answers "OK".
void read_message(std::shared_ptr<UniqueFd> client, std::weak_ptr<Serving> serving) {
  Result<Launch> launch = decode(client->get(), Clock::now() + kMessageDeadline);
  if (auto alive = serving.lock()) --alive->readers;
  if (!launch) {
    g_warning("single instance: dropped a message from a later start: %s", launch.error().c_str());
    return;
  }
  post_to_main_thread([client = std::move(client), serving = std::move(serving),
                       launch = std::move(launch).value()]() mutable {
    auto alive = serving.lock();
    if (!alive) return;
    if (alive->on_launch) alive->on_launch(std::move(launch));
    write_all(client->get(), "OK", 2);
  });
}

class LinuxPrimary final : public PrimaryInstance {
 public:
  LinuxPrimary(UniqueFd lock, UniqueFd listener, std::string socket_path)
      : lock_(std::move(lock)),
        listener_(std::move(listener)),
        socket_path_(std::move(socket_path)) {}
  LinuxPrimary(const LinuxPrimary&) = delete;
  LinuxPrimary& operator=(const LinuxPrimary&) = delete;
  LinuxPrimary(LinuxPrimary&&) = delete;
  LinuxPrimary& operator=(LinuxPrimary&&) = delete;
  ~LinuxPrimary() override {
    if (source_ != 0) g_source_remove(source_);
    // Still holding the lock, so no other process can have bound a socket of its own here.
    ::unlink(socket_path_.c_str());
  }

  void serve(std::function<void(Launch)> on_launch) override {
    serving_->on_launch = std::move(on_launch);
    source_ = g_unix_fd_add(listener_.get(), G_IO_IN, on_ready, this);
  }

 private:
  static gboolean on_ready(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    static_cast<LinuxPrimary*>(data)->accept_one();
    return G_SOURCE_CONTINUE;
  }

  // On the main thread: only the accept and the peer check; the message is read elsewhere.
  void accept_one() {
    auto client =
        std::make_shared<UniqueFd>(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client->valid()) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(client->get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
      g_warning("single instance: refused a connection from another user");
      return;
    }
    if (serving_->readers >= kMaxReaders) {
      g_warning("single instance: dropped a later start: %d messages are being read already",
                kMaxReaders);
      return;
    }
    ++serving_->readers;
    try {
      std::thread(read_message, std::move(client), std::weak_ptr<Serving>(serving_)).detach();
    } catch (const std::system_error&) {
      --serving_->readers;
      g_warning("single instance: no thread to read a later start's message");
    }
  }

  UniqueFd lock_;
  UniqueFd listener_;
  std::string socket_path_;
  std::shared_ptr<Serving> serving_ = std::make_shared<Serving>();
  guint source_ = 0;
};

}  // namespace

Result<std::unique_ptr<PrimaryInstance>> claim_single_instance(const std::string& name,
                                                               const Launch& self) {
  Result<std::string> folder = private_folder(name);
  if (!folder) return Error{folder.error()};
  const std::string lock_path = folder.value() + "/" + name + ".lock";
  const std::string socket_path = folder.value() + "/" + name + ".sock";
  if (socket_path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    return error("the single-instance socket path " + socket_path + " is too long");
  }
  Result<std::string> message = encode(self);
  if (!message) return Error{message.error()};
  const auto deadline = Clock::now() + kGiveUpAfter;
  while (true) {
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) return error("cannot open " + lock_path + ": " + os_error_text(errno));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // Primary. Any socket file left here belongs to a primary that died.
      ::unlink(socket_path.c_str());
      UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      const sockaddr_un address = socket_address(socket_path);
      if (!listener.valid() ||
          ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
              0 ||
          ::listen(listener.get(), 64) != 0) {
        return error("cannot listen on " + socket_path + ": " + os_error_text(errno));
      }
      return std::unique_ptr<PrimaryInstance>(
          std::make_unique<LinuxPrimary>(std::move(lock), std::move(listener), socket_path));
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return error("cannot lock " + lock_path + ": " + os_error_text(errno));
    }
    lock.reset();
    // Nobody listening (a primary starting up or ending) or a connection closed unanswered (a
    // primary too busy to read it): tried again until the deadline.
    if (forward(socket_path, message.value(), deadline)) return std::unique_ptr<PrimaryInstance>();
    if (Clock::now() >= deadline) {
      return error("the running instance (it holds " + lock_path + ") does not answer within " +
                   std::to_string(kGiveUpAfter.count()) + " s; end it and start again");
    }
    // The primary holds the lock but is not listening yet, or is ending: try again shortly.
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace zentrova::platform
