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

#include "platform/single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace zentrova::platform {
namespace {

constexpr std::string_view kMagic = "ZSI1";
constexpr uint32_t kMaxItems = 4096;
constexpr uint32_t kMaxBytes = 1U << 20U;
constexpr int kAttempts = 250;  // x 20 ms: a primary that is starting up or ending
constexpr auto kRetryPause = std::chrono::milliseconds(20);

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string os_text(int code) {
  char buffer[256];
  return strerror_r(code, buffer, sizeof buffer);
}

Result<std::string> private_folder(const std::string& name) {
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return std::string(runtime);
  }
  const uid_t uid = ::getuid();
  const std::string folder = "/tmp/" + name + "-" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return error("cannot create " + folder + ": " + os_text(errno));
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    return error("cannot inspect " + folder + ": " + os_text(errno));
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

bool read_all(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void put_u32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8U * i)) & 0xFFU);
}

bool read_u32(int fd, uint32_t& value) {
  unsigned char bytes[4];
  if (!read_all(fd, bytes, 4)) return false;
  value =
      bytes[0] | (bytes[1] << 8U) | (bytes[2] << 16U) | (static_cast<uint32_t>(bytes[3]) << 24U);
  return true;
}

std::string encode(const Launch& launch) {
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

std::optional<Launch> decode(int fd) {
  char magic[4];
  uint32_t count = 0;
  if (!read_all(fd, magic, 4) || std::string_view(magic, 4) != kMagic || !read_u32(fd, count) ||
      count == 0 || count > kMaxItems) {
    return std::nullopt;
  }
  std::vector<std::string> items;
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!read_u32(fd, length) || length > kMaxBytes - total) return std::nullopt;
    total += length;
    std::string item(length, '\0');
    if (!read_all(fd, item.data(), length)) return std::nullopt;
    items.push_back(std::move(item));
  }
  Launch launch{.working_directory = items.front()};
  launch.argv.assign(items.begin() + 1, items.end());
  return launch;
}

// Sends `self` to the primary; false when nobody listens (yet, or any more).
bool forward(const std::string& socket_path, const Launch& self) {
  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return false;
  const sockaddr_un address = socket_address(socket_path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  const timeval limit{.tv_sec = 10, .tv_usec = 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  const std::string message = encode(self);
  char answer[2];
  return write_all(fd.get(), message.data(), message.size()) && read_all(fd.get(), answer, 2) &&
         std::string_view(answer, 2) == "OK";
}

class LinuxPrimary final : public PrimaryInstance {
 public:
  LinuxPrimary(Fd lock, Fd listener, std::string socket_path)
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
    on_launch_ = std::move(on_launch);
    source_ = g_unix_fd_add(listener_.get(), G_IO_IN, on_ready, this);
  }

 private:
  static gboolean on_ready(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    static_cast<LinuxPrimary*>(data)->accept_one();
    return G_SOURCE_CONTINUE;
  }

  void accept_one() {
    const Fd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid()) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
      g_warning("single instance: refused a connection from another user");
      return;
    }
    // A bounded wait: a stalled client of this same user cannot hold the window thread for long.
    const timeval limit{.tv_sec = 2, .tv_usec = 0};
    ::setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::optional<Launch> launch = decode(client.get());
    if (!launch) {
      g_warning("single instance: dropped a malformed message from a later start");
      return;
    }
    if (on_launch_) on_launch_(std::move(*launch));
    write_all(client.get(), "OK", 2);
  }

  Fd lock_;
  Fd listener_;
  std::string socket_path_;
  std::function<void(Launch)> on_launch_;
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
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) return error("cannot open " + lock_path + ": " + os_text(errno));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // Primary. Any socket file left here belongs to a primary that died.
      ::unlink(socket_path.c_str());
      Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      const sockaddr_un address = socket_address(socket_path);
      if (!listener.valid() ||
          ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
              0 ||
          ::listen(listener.get(), 64) != 0) {
        return error("cannot listen on " + socket_path + ": " + os_text(errno));
      }
      return std::unique_ptr<PrimaryInstance>(
          std::make_unique<LinuxPrimary>(std::move(lock), std::move(listener), socket_path));
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return error("cannot lock " + lock_path + ": " + os_text(errno));
    }
    lock.reset();
    if (forward(socket_path, self)) return std::unique_ptr<PrimaryInstance>();
    // The primary holds the lock but is not listening yet, or is ending: try again shortly.
    std::this_thread::sleep_for(kRetryPause);
  }
  return error("another instance holds " + lock_path +
               " but does not answer; end it and start again");
}

}  // namespace zentrova::platform
