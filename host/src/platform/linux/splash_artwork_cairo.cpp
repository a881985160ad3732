#include "platform/linux/splash_artwork_cairo.h"

#include <pango/pangocairo.h>

#include <array>
#include <numbers>

#include "common/gobject_ptr.h"

namespace zentrova::platform {
namespace {

// The values of resources/desktop-splash.svg, in its units.
struct Point {
  double x;
  double y;
};
constexpr double kMarkX = 4;
constexpr double kMarkY = 12;
constexpr double kMarkSize = 96;
constexpr double kMarkRadius = 24;
struct Colour {
  double red;
  double green;
  double blue;
};
// The mark's gradient runs from green to teal; the word is the green.
constexpr Colour kGreen{0x26 / 255.0, 0xd0 / 255.0, 0x7c / 255.0};
constexpr Colour kTeal{0x12 / 255.0, 0xa8 / 255.0, 0xc4 / 255.0};
// The white "Z" inside the mark.
constexpr std::array<Point, 10> kLetter{{{30, 38},
                                         {74, 38},
                                         {74, 48},
                                         {44, 82},
                                         {74, 82},
                                         {74, 92},
                                         {30, 92},
                                         {30, 82},
                                         {60, 48},
                                         {30, 48}}};
// The word: its baseline starts at this point.
constexpr Point kWordOrigin{116, 76};
constexpr const char* kWord = "Zentrova";
constexpr const char* kWordFamilies = "Inter, system-ui, sans-serif";
constexpr double kWordSize = 44;
constexpr int kWordWeight = 600;

void rounded_square(cairo_t* cr, double x, double y, double size, double radius) {
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + size - radius, y + radius, radius, -kQuarter, 0);
  cairo_arc(cr, x + size - radius, y + size - radius, radius, 0, kQuarter);
  cairo_arc(cr, x + radius, y + size - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

void draw_mark(cairo_t* cr) {
  rounded_square(cr, kMarkX, kMarkY, kMarkSize, kMarkRadius);
  // The gradient runs along the diagonal of the mark's box.
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(kMarkX, kMarkY, kMarkX + kMarkSize, kMarkY + kMarkSize);
  cairo_pattern_add_color_stop_rgb(gradient, 0, kGreen.red, kGreen.green, kGreen.blue);
  cairo_pattern_add_color_stop_rgb(gradient, 1, kTeal.red, kTeal.green, kTeal.blue);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);

  bool first = true;
  for (const Point& corner : kLetter) {
    if (first) {
      cairo_move_to(cr, corner.x, corner.y);
    } else {
      cairo_line_to(cr, corner.x, corner.y);
    }
    first = false;
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void draw_word(cairo_t* cr) {
  auto layout = adopt(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_from_string(kWordFamilies);
  pango_font_description_set_absolute_size(font, kWordSize * PANGO_SCALE);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(kWordWeight));
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), kWord, -1);
  const double baseline =
      static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
  cairo_move_to(cr, kWordOrigin.x, kWordOrigin.y - baseline);
  cairo_set_source_rgb(cr, kGreen.red, kGreen.green, kGreen.blue);
  pango_cairo_show_layout(cr, layout.get());
}

}  // namespace

void draw_splash_artwork(cairo_t* cr, double x, double y, double width) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  const double scale = width / kSplashArtworkWidth;
  cairo_scale(cr, scale, scale);
  draw_mark(cr);
  draw_word(cr);
  // Pango leaves the pen at the word's end, and the path is not part of the saved state: without
  // this, the caller's next shape would begin with a line from there.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace zentrova::platform
