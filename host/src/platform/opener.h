#pragma once

// Handing URLs and files to the desktop: its default handler, and the file manager. Callbacks run
// on the main thread. One implementation per platform (src/platform/<os>/opener_*.cpp).

#include <functional>
#include <string>

#include "common/result.h"

namespace zentrova::platform {

using OpenDone = std::function<void(Result<void>)>;

/// Opens `uri` with the desktop's default handler. The error names `shown_as` (what the user
/// asked to open) and says why.
void open_with_default(const std::string& uri, const std::string& shown_as, OpenDone done);

/// The local path of a "file:" URL, or an error for one that names no local file.
Result<std::string> local_path_of(const std::string& file_url);

/// The "file:" URI of a path or "file:" URL whose file or folder exists.
Result<std::string> file_uri(const std::string& path_or_url);

/// Shows the item at `path` selected in the file manager; where none answers, opens its folder.
void reveal_item(const std::string& path, OpenDone done);

}  // namespace zentrova::platform
