#pragma once

// The local files the user chose in the host's open dialog. Reading a file for the page
// (read_file_base64) and opening or revealing a local path (opener) accept only these and only
// regular files, so a page cannot read or launch any other file on the machine: the file commands
// exist for attachments the user picked. The list is kept in the data folder across restarts, so
// attachments of older messages still preview and open.

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace zentrova::bridge {

/// The host's own files in the data folder beside the stores; no store may take these names.
inline constexpr std::string_view kPickedFilesRecord = ".picked-files.json";
inline bool is_reserved_data_file(std::string_view name) {
  return name == kPickedFilesRecord;
}

class PickedFiles {
 public:
  /// Loads the list from `record` (missing or unreadable: an empty list, logged).
  explicit PickedFiles(std::filesystem::path record);

  /// Adds the paths the user picked and saves the list. The oldest are forgotten past kMaxEntries.
  void remember(const std::vector<std::string>& paths);

  /// The absolute, normalised form of `path` when it is a picked file and, if it still exists, a
  /// regular file; otherwise an error that says which rule refused it. Relative paths resolve
  /// against the working directory.
  [[nodiscard]] Result<std::string> check(std::string_view path) const;

  static constexpr size_t kMaxEntries = 10000;

 private:
  void save() const;

  std::filesystem::path record_;
  mutable std::mutex mutex_;
  std::deque<std::string> paths_;
};

/// The absolute, lexically normalised form of `path`; refuses empty paths and NUL characters
/// (which would silently cut the path at the system call).
Result<std::string> normalise_local_path(std::string_view path);

}  // namespace zentrova::bridge
