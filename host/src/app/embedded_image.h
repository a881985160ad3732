#pragma once

// Images of the embedded resources as GdkPixbufs, for what GTK itself draws (the window icon, the
// splash's first frame).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>

#include "common/gobject_ptr.h"

namespace zentrova::app {

/// The embedded file at `path` ("/desktop-app-icon.svg") decoded at its own size; nullptr when
/// the table has no such file or no image loader reads it (an SVG needs the librsvg loader).
GObjectPtr<GdkPixbuf> embedded_image(std::string_view path);

}  // namespace zentrova::app
