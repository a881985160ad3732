#pragma once

// The splash artwork of resources/desktop-splash.svg (the mark and the word "Zentrova") drawn
// with cairo and Pango, for the splash window's underlay. Decoding the SVG instead loaded the
// whole SVG renderer into the process at start for this one picture (about 6 MB of memory).

#include <cairo.h>

namespace zentrova::platform {

/// The artwork's own box; it is drawn scaled from this size, its ratio kept.
inline constexpr double kSplashArtworkWidth = 360;
inline constexpr double kSplashArtworkHeight = 120;

/// Draws the artwork `width` wide with its top left corner at (`x`, `y`); leaves no path behind.
void draw_splash_artwork(cairo_t* cr, double x, double y, double width);

}  // namespace zentrova::platform
