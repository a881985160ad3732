#pragma once

// Reading local files with the operating system's own error texts.

#include <string>

#include "common/result.h"

namespace zentrova::platform {

/// The whole content of the file at `path` (relative paths resolve against the working
/// directory). On failure the error is the system's text for the failed call, for example
/// "No such file or directory (os error 2)".
Result<std::string> read_whole_file(const std::string& path);

}  // namespace zentrova::platform
