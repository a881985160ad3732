// Linux file operations: POSIX open/write/fsync/rename with O_CLOEXEC and user-only modes.

#include "platform/files.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/linux/posix.h"

namespace zentrova::platform {
namespace {

// Creates `folder` and its parents with mode 0700 (existing folders are left as they are).
Result<void> make_folders(const std::filesystem::path& folder) {
  // The missing folders from `folder` up to the first one that exists, made from the top down.
  std::vector<std::filesystem::path> missing;
  std::error_code code;
  // With only "/a" present, "/a/b/c" collects "/a/b/c" and "/a/b", which are then made in reverse
  // order. A relative path ends at its empty parent.
  for (auto at = folder; !at.empty() && !std::filesystem::is_directory(at, code);
       at = at.parent_path()) {
    missing.push_back(at);
    // The root is its own parent, so without this the walk would not end there.
    if (at.parent_path() == at) break;
  }
  std::reverse(missing.begin(), missing.end());
  for (const auto& made : missing) {
    // EEXIST is accepted because another process may have made the folder since the check. A plain
    // file of that name also passes here and makes the caller's next step fail.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      return error("cannot create the folder " + made.string() + ": " + os_error_text(errno));
  }
  return {};
}

}  // namespace

Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOENT also covers a missing parent folder; other failures, such as missing rights, stay
    // errors so that they are not mistaken for "nothing stored yet".
    if (errno == ENOENT) return std::optional<std::string>();
    return error("cannot read " + path.string() + ": " + os_error_text(errno));
  }
  std::string content;
  std::array<char, 65536> buffer{};
  while (true) {
    ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return error("cannot read " + path.string() + ": " + os_error_text(errno));
    if (got == 0) break;
    content.append(buffer.data(), static_cast<size_t>(got));
  }
  return std::optional<std::string>(std::move(content));
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   FileAccess /*access*/) {
  auto folder = path.parent_path();
  auto made = make_folders(folder);
  if (!made) return made;

  // Process id and counter together keep concurrent writers apart, both threads and processes:
  // process 4211 writes ".tmp-4211-0", then ".tmp-4211-1".
  static std::atomic<unsigned> counter{0};
  // A short name of its own, so that a target whose name is near the 255-byte limit can still be
  // written; remove_stale_temporaries() recognises it after a crash.
  const std::filesystem::path temporary =
      folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                std::to_string(counter++));
  // Takes the error code by value because unlink() may overwrite errno before the text is made.
  auto fail = [&](const std::string& what, int code) -> Result<void> {
    ::unlink(temporary.c_str());
    return error(what + " " + path.string() + ": " + os_error_text(code));
  };
  {
    // O_EXCL refuses a name that already exists, a symbolic link included. The mode is restricted
    // from creation on, and the rename carries it over to the target.
    UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return fail("cannot write", errno);
    std::string_view rest = bytes;
    while (!rest.empty()) {
      ssize_t wrote = ::write(fd.get(), rest.data(), rest.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return fail("cannot write", errno);
      // write() may take fewer bytes than asked; the loop goes on with the remainder.
      rest.remove_prefix(static_cast<size_t>(wrote));
    }
    // Must come before the rename: otherwise a crash could leave the new name on content that
    // never reached the disk.
    if (::fsync(fd.get()) != 0) return fail("cannot flush", errno);
    // release() gives up ownership first, so that the descriptor is not closed twice. close() can
    // still report a delayed write error.
    if (::close(fd.release()) != 0) return fail("cannot write", errno);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
  // The rename itself must reach the disk, or a crash could bring back the old name.
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The target already has its new content, so a failure to open or flush the folder is not
  // reported.
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

// ".tmp-4211-0" splits at the dash into "4211" and "0" and passes; ".tmp-4211" has no second
// number, and ".tmp-1-2-3" fails because "2-3" is not all digits. Twenty digits are enough for any
// 64-bit number.
bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  size_t dash = name.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(name.substr(0, dash)) &&
         digits(name.substr(dash + 1));
}

size_t remove_stale_temporaries(const std::filesystem::path& folder) {
  std::error_code code;
  std::filesystem::directory_iterator it(folder, code);
  if (code) return 0;  // no folder yet: nothing was ever written
  size_t removed = 0;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!is_temporary_name(name)) continue;
    // Another process still writing (tests run several hosts) keeps its file.
    const long pid = std::strtol(name.c_str() + kTemporaryPrefix.size(), nullptr, 10);
    // Signal 0 only asks whether the process exists. Files with this process's own id are removed
    // too, as an earlier process may have had the same id, so call this before writing into the
    // folder.
    if (pid != ::getpid() && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

Result<void> make_private_folder(const std::filesystem::path& folder) {
  auto made = make_folders(folder);
  if (!made) return made;
  // Checked and changed through one descriptor, so that the folder looked at is the one changed.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0)
    return error("cannot open the folder " + folder.string() + ": " + os_error_text(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return error("cannot read the rights of " + folder.string() + ": " + os_error_text(errno));
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return {};
  const auto mode = static_cast<unsigned>(info.st_mode & 07777);
  // Changing the mode takes ownership of the folder, so another user's folder is only reported,
  // and the call still succeeds.
  if (info.st_uid != ::geteuid()) {
    g_warning(
        "data: the data folder %s belongs to another user (%u) and is open to others (mode "
        "%04o); it is left as it is",
        folder.c_str(), static_cast<unsigned>(info.st_uid), mode);
    return {};
  }
  // Keeps only the owner's bits: 0755 becomes 0700.
  if (::fchmod(fd.get(), info.st_mode & S_IRWXU) != 0)
    return error("cannot make the folder " + folder.string() + " private: " + os_error_text(errno));
  g_message("data: the data folder %s was open to others (mode %04o); it is now private (0700)",
            folder.c_str(), mode);
  return {};
}

Result<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                         std::string_view label) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::array<char, 32> stamp{};
  (void)std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%SZ", &utc);  // 17 bytes always fit
  // For "a.db" and the label "bad" the names tried are "a.db.bad-<stamp>", then the same with "-1"
  // up to "-99", which separates moves within one second.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path aside = path;
    aside += "." + std::string(label) + "-" + stamp.data();
    if (attempt > 0) aside += "-" + std::to_string(attempt);
    struct stat info {};
    // rename() would silently replace an existing file, so taken names are skipped; lstat() also
    // counts a dangling link as taken.
    if (::lstat(aside.c_str(), &info) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0)
      return error("cannot move " + path.string() + " aside: " + os_error_text(errno));
    return aside;
  }
  return error("cannot move " + path.string() + " aside: too many earlier copies");
}

}  // namespace zentrova::platform
