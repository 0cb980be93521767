#include "desktop_image.h"

#include <algorithm>
#include <cmath>

namespace sh::bench {
namespace {

struct Colour {
  int b, g, r;
};

struct Rect {
  int left, top, right, bottom;
};

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height)
      : width_(static_cast<int>(width)),
        height_(static_cast<int>(height)),
        pixels_(std::size_t{width} * height * 4) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<std::uint8_t> take() { return std::move(pixels_); }

  void put(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (std::size_t(y) * width_ + x) * 4;
    p[0] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
    p[3] = 255;
  }

  void fill(Rect r, Colour c) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) put(x, y, c);
    }
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

Colour mix(Colour a, Colour b, double t) {
  return {static_cast<int>(a.b + (b.b - a.b) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.r + (b.r - a.r) * t)};
}

void wallpaper(Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const double t = (0.7 * y / canvas.height()) + (0.3 * x / canvas.width());
      canvas.put(x, y, mix({140, 80, 20}, {230, 170, 90}, t));
    }
  }
}

// Paragraphs of words made of 5 x 7 glyph cells, each glyph a fixed random pattern of strokes
// covering about a third of its cell.
void text_block(Canvas& canvas, Rect area, int unit, std::uint32_t seed, Colour ink) {
  const int glyph_width = 6 * unit;
  const int line_height = 12 * unit;
  for (int line = 0; area.top + (line + 1) * line_height <= area.bottom; ++line) {
    if (hash(seed * 131 + line) % 7 == 0) continue;  // a gap between paragraphs
    const int right = hash(seed + line) % 4 == 0 ? (area.left + area.right) / 2 : area.right;
    const int y0 = area.top + line * line_height;
    int x = area.left;
    for (std::uint32_t word = 0; x < right; ++word) {
      const std::uint32_t letters = 2 + hash(seed + line * 977 + word) % 8;
      for (std::uint32_t letter = 0; letter < letters && x + glyph_width <= right;
           ++letter, x += glyph_width) {
        const std::uint32_t index = hash(seed + line * 31 + word * 7 + letter) % 40;
        const std::uint32_t glyph = hash(index + 1000) & (hash(index + 2000) | hash(index + 3000) << 1);
        for (int row = 0; row < 7; ++row) {
          for (int column = 0; column < 5; ++column) {
            if (((glyph >> ((row * 5 + column) % 32)) & 1) == 0) continue;
            canvas.fill({x + column * unit, y0 + row * unit, x + (column + 1) * unit, y0 + (row + 1) * unit},
                        ink);
          }
        }
      }
      x += glyph_width;
    }
  }
}

void window(Canvas& canvas, Rect frame, int unit, std::uint32_t seed) {
  const int title = 12 * unit;
  for (int x = frame.left; x < frame.right; ++x) {
    const double t = double(x - frame.left) / std::max(1, frame.right - frame.left);
    for (int y = frame.top; y < frame.top + title; ++y)
      canvas.put(x, y, mix({120, 60, 30}, {200, 140, 90}, t));
  }
  text_block(canvas,
             {frame.left + 4 * unit, frame.top + 3 * unit, frame.right - 30 * unit, frame.top + title}, unit,
             seed + 5, {255, 255, 255});
  canvas.fill({frame.left, frame.top + title, frame.right, frame.bottom}, {250, 250, 250});
  canvas.fill({frame.left, frame.top + title, frame.left + 40 * unit, frame.bottom}, {235, 232, 228});
  text_block(canvas,
             {frame.left + 3 * unit, frame.top + title + 4 * unit, frame.left + 38 * unit, frame.bottom},
             unit, seed + 9, {90, 80, 70});
  text_block(
      canvas,
      {frame.left + 46 * unit, frame.top + title + 6 * unit, frame.right - 6 * unit, frame.bottom - 4 * unit},
      unit, seed, {20, 20, 20});
}

// Smooth shapes at several scales with a fine grain, as a photograph has.
void photo(Canvas& canvas, Rect area) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const double u = double(x - area.left) / (area.right - area.left);
      const double v = double(y - area.top) / (area.bottom - area.top);
      const double shape = std::sin(u * 7.0 + std::sin(v * 5.0)) * std::cos(v * 9.0 - u * 3.0);
      const double sky = 1.0 - v;
      const int grain = static_cast<int>(hash(std::uint32_t(y) * 65537u + std::uint32_t(x)) % 17) - 8;
      canvas.put(x, y,
                 {static_cast<int>(90 + 80 * sky + 40 * shape) + grain,
                  static_cast<int>(110 + 60 * shape + 30 * u) + grain,
                  static_cast<int>(70 + 90 * v + 50 * shape) + grain});
    }
  }
}

}  // namespace

std::vector<std::uint8_t> desktop_like_bgra(std::uint32_t width, std::uint32_t height) {
  Canvas canvas(width, height);
  const int unit = std::max(1, static_cast<int>(height) / 1080);
  const int w = canvas.width();
  const int h = canvas.height();
  wallpaper(canvas);
  window(canvas, {w / 20, h / 16, w * 11 / 20, h * 3 / 4}, unit, 1);
  window(canvas, {w * 9 / 20, h / 5, w * 19 / 20, h * 9 / 10}, unit, 2);
  photo(canvas, {w * 12 / 20, h * 3 / 10, w * 18 / 20, h * 7 / 10});
  const int taskbar = 40 * unit;
  canvas.fill({0, h - taskbar, w, h}, {48, 40, 32});
  for (int i = 0; i < 12; ++i) {
    const int left = 20 * unit + i * 48 * unit;
    canvas.fill({left, h - taskbar + 8 * unit, left + 24 * unit, h - 8 * unit},
                {int(hash(i) % 200) + 40, int(hash(i + 50) % 200) + 40, int(hash(i + 90) % 200) + 40});
  }
  text_block(canvas, {w - 100 * unit, h - taskbar + 10 * unit, w - 10 * unit, h}, unit, 77, {230, 230, 230});
  return canvas.take();
}

}  // namespace sh::bench
