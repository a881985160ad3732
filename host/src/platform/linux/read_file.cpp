#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/files.h"
#include "platform/linux/posix.h"

namespace zentrova::platform {
namespace {

Error os_error(int code) {
  // The number lets a maintainer look the code up.
  return error(ErrorCode::kIo, os_error_text(code) + " (os error " + std::to_string(code) + ")");
}

std::string megabytes(size_t bytes) {
  return std::to_string(bytes / (size_t{1024} * 1024)) + " MiB";
}

Error too_large(const std::string& path, size_t max_bytes) {
  return error(ErrorCode::kTooLarge, "The file " + path + " is larger than " +
                                         megabytes(max_bytes) + ", the limit for reading a file");
}

// Opens `path` for reading once it is known to be a regular file no larger than `max_bytes`;
// `size` receives its size.
Result<UniqueFd> open_regular_file(const std::string& path, size_t max_bytes, size_t& size) {
  // O_NONBLOCK: opening a pipe without a writer (or a device) must not wait; the type is checked
  // on the opened descriptor, so the file cannot be swapped between the check and the read.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return os_error(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return os_error(errno);
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(info.st_mode))
    return error(ErrorCode::kIo, "The path " + path + " is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) return too_large(path, max_bytes);
  size = static_cast<size_t>(info.st_size);
  return file;
}

}  // namespace

Result<std::string> read_whole_file(const std::string& path, size_t max_bytes) {
  size_t size = 0;
  Result<UniqueFd> file = open_regular_file(path, max_bytes, size);
  if (!file) return file.failure();
  std::string content;
  content.reserve(size);
  std::array<char, size_t{64} * 1024> chunk{};
  while (true) {
    const ssize_t n = ::read(file.value().get(), chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return os_error(errno);
    }
    if (content.size() + static_cast<size_t>(n) > max_bytes) return too_large(path, max_bytes);
    content.append(chunk.data(), static_cast<size_t>(n));
  }
  return content;
}

Result<std::string> read_file_range(const std::string& path, uint64_t offset, size_t length,
                                    size_t max_bytes) {
  size_t size = 0;
  Result<UniqueFd> file = open_regular_file(path, max_bytes, size);
  if (!file) return file.failure();
  if (offset >= size || length == 0) return std::string();
  // At most what the file held when opened: a file growing meanwhile never yields more.
  const size_t wanted = std::min<size_t>(length, size - static_cast<size_t>(offset));
  std::string content(wanted, '\0');
  size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(file.value().get(), content.data() + done, wanted - done,
                              static_cast<off_t>(offset + done));
    if (n == 0) break;  // shrunk meanwhile: what there was
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return os_error(errno);
    }
    done += static_cast<size_t>(n);
  }
  content.resize(done);
  return content;
}

}  // namespace zentrova::platform
