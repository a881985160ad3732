#pragma once

// Whether the machine has a GPU that the web engine's compositing can use. Without a DRM render
// node the OpenGL of the web process is a software rasteriser (llvmpipe): compositing then costs a
// whole GL driver in memory (tens of megabytes) and CPU time per frame, where the engine's own
// software painting needs neither.

#include <filesystem>

namespace zentrova::platform {

/// True when `dri_folder` holds a render node ("renderD" followed by its number).
[[nodiscard]] bool has_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace zentrova::platform
