#pragma once

// Reading local files with the operating system's own error texts.

#include <cstddef>
#include <string>

#include "common/result.h"

namespace zentrova::platform {

/// The whole content of the regular file at `path` (relative paths resolve against the working
/// directory), at most `max_bytes` long. Never blocks on a special file: anything but a regular
/// file (folder, pipe, device, socket) is refused at once with a text that says so, and a file
/// larger than `max_bytes` (also one that grows past it while read) with a text that names the
/// limit. Other failures give the system's text for the failed call, for example "No such file
/// or directory (os error 2)".
Result<std::string> read_whole_file(const std::string& path, size_t max_bytes);

}  // namespace zentrova::platform
