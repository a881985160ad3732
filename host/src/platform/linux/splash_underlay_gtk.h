#pragma once

// What the splash window shows until its web view has drawn its first frame: the splash page's
// background, logo and loader ring, painted by GTK under the web view. The web process of a cold
// start can take seconds before its first frame (much longer on a busy machine); without this the
// splash is an empty square of the theme's window colour for that time. Once the page has drawn,
// its own pixels (the same layout) cover the underlay.

#include <gtk/gtk.h>

namespace zentrova::platform {

/// Paints the splash's look under the children of `window` from now on.
void paint_splash_underlay(GtkWindow* window);

}  // namespace zentrova::platform
