#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file.h"

namespace zentrova::platform {
namespace {

Error os_error(int code) {
  // strerror_r (GNU form) returns the text; the number lets a maintainer look the code up.
  char buffer[256];
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return error(std::string(text) + " (os error " + std::to_string(code) + ")");
}

// Closes the descriptor when the read is over, whatever path it takes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> read_whole_file(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return os_error(errno);
  std::string content;
  char chunk[64 * 1024];
  while (true) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);  // a folder fails here with "Is a directory"
    }
    content.append(chunk, static_cast<size_t>(n));
  }
  return content;
}

}  // namespace zentrova::platform
