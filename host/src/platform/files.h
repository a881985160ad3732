#pragma once

// Local files through the operating system: whole-file reads and crash-safe writes for the host
// facilities that keep files (the key-value store, the fallback key file), and bounded reads of
// files the page may read, with the system's own error texts. One implementation per platform
// (src/platform/<os>/files.cpp, read_file.cpp).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace zentrova::platform {

enum class FileAccess {
  /// Readable and writable by the user only (0600 on Linux); folders created for it are 0700.
  kPrivate,
};

/// The whole content of `path`, or nullopt when the file does not exist.
Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path);

/// The whole content of the regular file at `path` (relative paths resolve against the working
/// directory), at most `max_bytes` long. Never blocks on a special file: anything but a regular
/// file (folder, pipe, device, socket) is refused at once with a text that says so, and a file
/// larger than `max_bytes` (also one that grows past it while read) with a text that names the
/// limit. Other failures give the system's text for the failed call, for example "No such file
/// or directory (os error 2)".
Result<std::string> read_whole_file(const std::string& path, size_t max_bytes);

/// Up to `length` bytes of the regular file at `path` from byte `offset` on: fewer at its end, none
/// from its end on. The rules of read_whole_file hold for the whole file (a regular file no larger
/// than `max_bytes`), so a file is refused alike whether it is read whole or in parts.
Result<std::string> read_file_range(const std::string& path, uint64_t offset, size_t length,
                                    size_t max_bytes);

/// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new
/// content, never a mix: a temporary file beside it is written and flushed to disk, then renamed
/// over the target, and the folder entry is flushed too. Missing parent folders are created.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   FileAccess access = FileAccess::kPrivate);

/// Temporary files of write_file_atomically are named kTemporaryPrefix + "<pid>-<n>" beside the
/// target: short, whatever the target's name, and hidden.
inline constexpr std::string_view kTemporaryPrefix = ".tmp-";

/// True for the name of such a temporary file.
bool is_temporary_name(std::string_view name);

/// Removes the temporary files left in `folder` by a process that ended while writing (a kill
/// during a large write). Returns how many were removed.
size_t remove_stale_temporaries(const std::filesystem::path& folder);

/// Renames `path` to a new name beside it that starts with `path` + "." + `label`; returns the
/// new path.
Result<std::filesystem::path> move_aside(const std::filesystem::path& path, std::string_view label);

/// Makes `folder` (the app's data folder) private to the user. A missing folder is created with
/// its parents, readable by the user only (0700 on Linux). An existing one that the group or others
/// may enter loses those rights when it belongs to this user; one of another user is left as it
/// is, with a warning in the log. Errors name the folder and the reason (not a folder, no rights).
Result<void> make_private_folder(const std::filesystem::path& folder);

}  // namespace zentrova::platform
