#pragma once

// What the Linux backend's POSIX calls share: one owner for a file descriptor and one text for a
// failed call's error number.

#include <glib.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace zentrova::platform {

/// Owns a file descriptor (negative: none) and closes it when destroyed or reset.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  /// Gives the descriptor up without closing it (to close it while checking the result).
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

/// The system's text for an error number ("No such file or directory"). g_strerror is safe on any
/// thread, unlike std::strerror, and gives UTF-8 in the user's language.
inline std::string os_error_text(int code) {
  return g_strerror(code);
}

}  // namespace zentrova::platform
