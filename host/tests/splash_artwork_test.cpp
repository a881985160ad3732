// The splash artwork as the splash window's underlay draws it, on an offscreen surface: the mark's
// gradient from green (top left) to teal (bottom right), the white letter, the green word, nothing
// painted around them, and the same picture scaled and moved into the box the window gives it.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/linux/splash_artwork_cairo.h"

namespace zentrova::platform {
namespace {

struct Pixel {
  int red;
  int green;
  int blue;
  int alpha;
};

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// A transparent surface of `size` square with the artwork drawn `width` wide at (`x`, `y`).
SurfacePtr draw(int size, double x, double y, double width) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  cairo_t* cr = cairo_create(surface.get());
  draw_splash_artwork(cr, x, y, width);
  // The underlay draws its loader ring next: a pen left somewhere would join the two with a line.
  EXPECT_FALSE(cairo_has_current_point(cr));
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

Pixel at(cairo_surface_t* surface, double x, double y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t word = 0;
  std::memcpy(&word, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, 4);
  // Premultiplied ARGB in native byte order; the spots read here are opaque or empty.
  return Pixel{.red = static_cast<int>((word >> 16U) & 0xFFU),
               .green = static_cast<int>((word >> 8U) & 0xFFU),
               .blue = static_cast<int>(word & 0xFFU),
               .alpha = static_cast<int>(word >> 24U)};
}

bool is_white(const Pixel& p) {
  return p.alpha == 255 && p.red == 255 && p.green == 255 && p.blue == 255;
}

// The word's colour, #26d07c, within a step of rounding.
bool is_green(const Pixel& p) {
  return p.alpha == 255 && std::abs(p.red - 0x26) <= 1 && std::abs(p.green - 0xd0) <= 1 &&
         std::abs(p.blue - 0x7c) <= 1;
}

TEST(SplashArtwork, DrawsTheMarkTheLetterAndTheWordInTheirPlaces) {
  // At its own size and, as in the 400 px splash window, 240 px wide with its box at (80, 100).
  struct Case {
    double x;
    double y;
    double width;
  };
  for (const Case& c : {Case{0, 0, kSplashArtworkWidth}, Case{80, 100, 240}}) {
    SCOPED_TRACE(c.width);
    const double scale = c.width / kSplashArtworkWidth;
    const SurfacePtr surface = draw(400, c.x, c.y, c.width);
    // A spot given in the artwork's own units.
    auto spot = [&](double x, double y) {
      return at(surface.get(), c.x + x * scale, c.y + y * scale);
    };

    const Pixel top_left = spot(12, 40);
    const Pixel bottom_right = spot(92, 84);
    EXPECT_EQ(top_left.alpha, 255);
    EXPECT_EQ(bottom_right.alpha, 255);
    EXPECT_GT(top_left.green, top_left.blue) << "green at the mark's top left";
    EXPECT_GT(bottom_right.blue, bottom_right.green) << "teal at its bottom right";
    EXPECT_GT(bottom_right.blue, top_left.blue);

    EXPECT_TRUE(is_white(spot(50, 43))) << "the letter's top bar";
    EXPECT_TRUE(is_white(spot(52, 87))) << "its bottom bar";
    EXPECT_TRUE(is_white(spot(52, 65))) << "its diagonal";
    EXPECT_FALSE(is_white(spot(35, 60))) << "beside the diagonal the mark shows";
    EXPECT_EQ(spot(35, 60).alpha, 255);

    EXPECT_EQ(spot(5, 13).alpha, 0) << "outside the mark's rounded corner";
    EXPECT_EQ(spot(108, 20).alpha, 0) << "between the mark and the word";
    EXPECT_EQ(spot(200, 110).alpha, 0) << "below the word";
    if (c.x > 0) {
      EXPECT_EQ(at(surface.get(), c.x - 1, c.y + 60 * scale).alpha, 0) << "left of the box";
    }

    // The word: green pixels right of the mark, above its baseline.
    int green = 0;
    for (double y = 30; y < 76; y += 1 / scale)
      for (double x = 116; x < kSplashArtworkWidth; x += 1 / scale) green += is_green(spot(x, y));
    EXPECT_GT(green, 300) << "the word is drawn in green";
  }
}

}  // namespace
}  // namespace zentrova::platform
