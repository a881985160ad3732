#pragma once

// Images that GTK itself draws (the window icon), decoded from the bytes of a PNG file. PNG only,
// named rather than guessed: the PNG decoder is built into GdkPixbuf, whereas guessing the format
// reads the MIME database and an SVG would load the SVG renderer's module.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>

#include "common/gobject_ptr.h"

namespace zentrova::platform {

/// The PNG file `bytes` decoded at its own size; nullptr when it is not a readable PNG.
GObjectPtr<GdkPixbuf> decode_png(std::string_view bytes);

}  // namespace zentrova::platform
