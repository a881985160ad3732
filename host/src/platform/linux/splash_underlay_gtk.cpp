#include "platform/linux/splash_underlay_gtk.h"

#include <algorithm>
#include <numbers>

#include "platform/linux/splash_artwork_cairo.h"

namespace zentrova::platform {
namespace {

// The values of resources/splash.html, so the page's first frame replaces the underlay without
// a visible change.
struct Palette {
  GdkRGBA background;
  GdkRGBA ring;
};
constexpr Palette kLight{.background = {1, 1, 1, 1}, .ring = {0, 0, 0, 0.1}};
constexpr Palette kDark{.background = {44 / 255.0, 44 / 255.0, 46 / 255.0, 1},
                        .ring = {1, 1, 1, 0.12}};
constexpr GdkRGBA kAccent{38 / 255.0, 208 / 255.0, 124 / 255.0, 1};
constexpr double kRingSize = 24;
constexpr double kRingWidth = 2.5;
constexpr double kGap = 24;
constexpr double kLogoWidthShare = 0.6;
constexpr double kLogoMaxWidth = 360;
constexpr double kLogoHeightShare = 0.4;

// The page follows the colour scheme WebKit derives from the GTK settings.
bool prefers_dark(GtkWidget* widget) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
  gboolean prefer_dark = FALSE;
  g_autofree gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme, nullptr);
  return prefer_dark != FALSE || (theme != nullptr && (g_str_has_suffix(theme, "-dark") ||
                                                       g_str_has_suffix(theme, ":dark")));
}

void set_colour(cairo_t* cr, const GdkRGBA& colour) {
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer /*data*/) {
  const Palette& palette = prefers_dark(widget) ? kDark : kLight;
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  set_colour(cr, palette.background);
  cairo_paint(cr);

  // Logo: min(60% of the width, 360 px) wide, at most 40% of the height, its ratio kept; logo,
  // gap and ring centred as one column.
  constexpr double kRatio = kSplashArtworkHeight / kSplashArtworkWidth;
  double logo_width = std::min(width * kLogoWidthShare, kLogoMaxWidth);
  double logo_height = logo_width * kRatio;
  if (logo_height > height * kLogoHeightShare) {
    logo_height = height * kLogoHeightShare;
    logo_width = logo_height / kRatio;
  }
  double top = (height - (logo_height + kGap + kRingSize)) / 2;
  draw_splash_artwork(cr, (width - logo_width) / 2, top, logo_width);
  top += logo_height + kGap;

  // The loader ring at rest: its track and the accent quarter on top.
  const double radius = (kRingSize - kRingWidth) / 2;
  const double centre_x = width / 2;
  const double centre_y = top + kRingSize / 2;
  cairo_set_line_width(cr, kRingWidth);
  set_colour(cr, palette.ring);
  cairo_arc(cr, centre_x, centre_y, radius, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  set_colour(cr, kAccent);
  cairo_arc(cr, centre_x, centre_y, radius, -0.75 * std::numbers::pi, -0.25 * std::numbers::pi);
  cairo_stroke(cr);
  return FALSE;  // the children (the web view) draw on top
}

}  // namespace

void paint_splash_underlay(GtkWindow* window) {
  // An app-paintable window leaves its background to the draw handler, which runs before the
  // window draws its children.
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(on_draw), nullptr);
}

}  // namespace zentrova::platform
