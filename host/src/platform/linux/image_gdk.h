#pragma once

// Images that GTK itself draws (the window icon, the splash's first frame), decoded from the
// bytes of an image file.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>

#include "common/gobject_ptr.h"

namespace zentrova::platform {

/// The image file `bytes` decoded at its own size; nullptr when no image loader reads it (an SVG
/// needs the librsvg loader).
GObjectPtr<GdkPixbuf> decode_image(std::string_view bytes);

}  // namespace zentrova::platform
