// Draws the figure window's navigation panel and writes it as the panel
// file ("navpanel.dat", read by xiPanel). The build runs it, so the file in
// the resource folder always comes from this program; every pixel is drawn
// here, in code.
//
//   lm_navpanel_generator OUTPUT
//
// The panel is a dark plate of rounded keys: on the left a pad of eight
// arrows around a hub (move and turn), then a bar of strafe keys,
// viewpoint keys (previous, first, next), the three navigation modes, the
// wireframe and headlight switches, help, and the key that hides the panel.
// The plate is opaque where the panel takes the pointer and transparent
// elsewhere, so the view still gets the clicks around it. The same program
// always writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ===== Pictures =====

struct Colour {
  float r, g, b, a;  // 0..1, straight alpha
};

Colour mix(const Colour& p, const Colour& q, double t) {
  const float s = float(std::clamp(t, 0.0, 1.0));
  return {p.r + (q.r - p.r) * s, p.g + (q.g - p.g) * s, p.b + (q.b - p.b) * s, p.a + (q.a - p.a) * s};
}

Colour rgb(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Colour(double x, double y)>;

Paint flat(const Colour& c) {
  return [c](double, double) { return c; };
}

// A vertical gradient from top (at row y0) to bottom (at row y1).
Paint gradient(const Colour& top, const Colour& bottom, double y0, double y1) {
  return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// Rows from the top, columns from the left; painted with 4 x 4 samples per
// pixel, so edges are smooth.
class Picture {
public:
  Picture(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, {0, 0, 0, 0}) {}

  // Paints the shape over what is there, inside the clip rectangle
  // [x0, x1) x [y0, y1).
  void fill(const Shape& inside, const Paint& paint, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    constexpr int kSamples = 4;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
        if (hits == 0) continue;
        Colour c = paint(x + 0.5, y + 0.5);
        c.a *= float(hits) / (kSamples * kSamples);
        over(pixels_[size_t(y) * width_ + x], c);
      }
  }
  void fill(const Shape& inside, const Paint& paint) { fill(inside, paint, 0, 0, width_, height_); }

  // The file's rows: bottom row first, 8-bit red, green, blue, alpha.
  void writeRows(std::vector<uint8_t>& out) const {
    for (int y = height_ - 1; y >= 0; --y)
      for (int x = 0; x < width_; ++x) {
        const Colour& c = pixels_[size_t(y) * width_ + x];
        for (float v : {c.r, c.g, c.b, c.a}) out.push_back(uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
      }
  }

private:
  static void over(Colour& d, const Colour& s) {
    const float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
  }

  int width_, height_;
  std::vector<Colour> pixels_;
};

// ===== Shapes =====

struct Point {
  double x, y;
};

Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
  return [=](double x, double y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Shape rect(double x0, double y0, double x1, double y1) { return roundRect(x0, y0, x1, y1, 0); }

Shape disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(double cx, double cy, double r0, double r1) {
  return [=](double x, double y) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}

// A convex polygon, either way round.
Shape polygon(std::vector<Point> p) {
  return [p](double x, double y) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < p.size(); ++i) {
      const Point& a = p[i];
      const Point& b = p[(i + 1) % p.size()];
      const double e = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      pos |= e > 0;
      neg |= e < 0;
    }
    return !(pos && neg);
  };
}

// A stroke of the given width from a to b, with round ends.
Shape line(Point a, Point b, double width) {
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py <= width * width / 4;
  };
}

Shape any(std::vector<Shape> shapes) {
  return [shapes](double x, double y) {
    for (const Shape& s : shapes)
      if (s(x, y)) return true;
    return false;
  };
}

Shape but(Shape keep, Shape cut) {
  return [=](double x, double y) { return keep(x, y) && !cut(x, y); };
}

// A 5 x 7 glyph ('#' set) with its top left corner at (x, y), scale pixels a
// dot.
Shape glyph(const char* const rows[7], double x, double y, double scale) {
  std::vector<Shape> dots;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (rows[r][c] == '#')
        dots.push_back(roundRect(x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, 0.6));
  return any(dots);
}

// ===== The panel =====

constexpr int kWidth = 456;
constexpr int kHeight = 60;

enum Type { kPush = 1, kAutoRepeat = 2, kAutoRepeatLitOnHover = 3, kToggle = 4, kRadio = 5 };

// One key: its look occupies [x, x + w) x [top, top + h) of the picture.
struct Key {
  int id;
  Type type;
  int x, top, w, h;
  // For the arrow pad: the direction the arrow points (radians, 0 right,
  // counter-clockwise, y up); the key is then an octagon.
  double arrow = NAN;
};

constexpr int kPadTile = 18, kPadStep = 19, kPadX = 10, kPadTop = 2;
constexpr int kBarKey = 26, kBarTop = 30;

// The arrow pad: forward at the top, turning left on the left (the camera
// turns left for a positive angle).
std::vector<Key> keys() {
  const double q = std::atan(1.0);  // an eighth of a turn
  const auto pad = [&](int id, int col, int row, double angle) {
    return Key{id, kAutoRepeatLitOnHover, kPadX + col * kPadStep, kPadTop + row * kPadStep, kPadTile, kPadTile,
               angle};
  };
  const auto bar = [](int id, Type type, int x) { return Key{id, type, x, kBarTop, kBarKey, kBarKey}; };
  return {
      pad(1, 1, 0, 2 * q),  pad(2, 0, 0, 3 * q),  pad(3, 0, 1, 4 * q),  pad(4, 0, 2, 5 * q),
      pad(5, 1, 2, 6 * q),  pad(6, 2, 2, 7 * q),  pad(7, 2, 1, 0),      pad(8, 2, 0, q),
      bar(13, kAutoRepeat, 80), bar(14, kAutoRepeat, 108),
      bar(10, kPush, 144),  bar(11, kPush, 172),  bar(12, kPush, 200),
      bar(15, kRadio, 236), bar(16, kRadio, 264), bar(17, kRadio, 292),
      bar(18, kToggle, 328), bar(19, kToggle, 356),
      bar(20, kPush, 392),  bar(9, kPush, 420),
  };
}

// The octagon of a pad key, in picture coordinates.
std::vector<Point> octagon(const Key& k) {
  const double x0 = k.x, y0 = k.top, x1 = k.x + k.w, y1 = k.top + k.h, c = 4;
  return {{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c}, {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}};
}

// The key's symbol, centred on (cx, cy).
Shape symbol(const Key& k) {
  const double cx = k.x + k.w / 2.0, cy = k.top + k.h / 2.0;
  if (!std::isnan(k.arrow)) {
    const double dx = std::cos(k.arrow), dy = -std::sin(k.arrow);
    const double px = -dy, py = dx;
    return any({polygon({{cx + 6.5 * dx, cy + 6.5 * dy},
                         {cx + 0.5 * dx + 4.8 * px, cy + 0.5 * dy + 4.8 * py},
                         {cx + 0.5 * dx - 4.8 * px, cy + 0.5 * dy - 4.8 * py}}),
                line({cx - 5.5 * dx, cy - 5.5 * dy}, {cx + 1 * dx, cy + 1 * dy}, 2.8)});
  }
  // Mirrors x about the key's centre for the keys that point right.
  const auto m = [cx](double s, double dx) { return cx + s * dx; };
  switch (k.id) {
    case 13:
    case 14: {
      const double s = k.id == 13 ? 1 : -1;
      // A step to the side: an arrow leaving a wall.
      return any({polygon({{m(s, -8.5), cy}, {m(s, -2), cy - 6}, {m(s, -2), cy + 6}}),
                  rect(std::min(m(s, -2.5), m(s, 5)), cy - 1.6, std::max(m(s, -2.5), m(s, 5)), cy + 1.6),
                  rect(std::min(m(s, 6.5), m(s, 8.5)), cy - 7, std::max(m(s, 6.5), m(s, 8.5)), cy + 7)});
    }
    case 10:
    case 12: {
      const double s = k.id == 10 ? 1 : -1;
      return any({polygon({{m(s, -4), cy}, {m(s, 6), cy - 6.5}, {m(s, 6), cy + 6.5}}),
                  rect(std::min(m(s, -8), m(s, -5.5)), cy - 6.5, std::max(m(s, -8), m(s, -5.5)), cy + 6.5)});
    }
    case 11:
      return but(any({polygon({{cx, cy - 8.5}, {cx - 8.5, cy - 0.5}, {cx + 8.5, cy - 0.5}}),
                      rect(cx - 5.5, cy - 1, cx + 5.5, cy + 7.5)}),
                 rect(cx - 1.8, cy + 2.5, cx + 1.8, cy + 7.6));
    case 15:  // two footprints
      return any({ellipse(cx - 3.2, cy + 2.5, 2.6, 4.6), ellipse(cx + 3.2, cy - 2.5, 2.6, 4.6)});
    case 16:  // an orbit about a centre
      return any({disc(cx, cy, 2.8), ring(cx, cy, 6.6, 8.2), disc(cx + 5.2, cy - 5.2, 2.2)});
    case 17:  // a paper dart
      return any({polygon({{cx + 8.5, cy - 7.5}, {cx - 8.5, cy - 0.5}, {cx - 1.5, cy + 1.5}}),
                  polygon({{cx + 8.5, cy - 7.5}, {cx - 1.5, cy + 1.5}, {cx + 0.5, cy + 8.5}})});
    case 18: {  // a wire cube
      const double a = cx - 7, b = cy - 3, d = 10, o = 4, w = 1.4;
      return any({line({a, b}, {a + d, b}, w), line({a + d, b}, {a + d, b + d}, w),
                  line({a + d, b + d}, {a, b + d}, w), line({a, b + d}, {a, b}, w),
                  line({a + o, b - o}, {a + d + o, b - o}, w), line({a + d + o, b - o}, {a + d + o, b + d - o}, w),
                  line({a, b}, {a + o, b - o}, w), line({a + d, b}, {a + d + o, b - o}, w),
                  line({a + d, b + d}, {a + d + o, b + d - o}, w)});
    }
    case 19:  // a lamp and its beam
      return any({disc(cx - 3, cy, 4.8), line({cx + 3.5, cy - 4}, {cx + 8, cy - 6.5}, 1.8),
                  line({cx + 4, cy}, {cx + 9, cy}, 1.8), line({cx + 3.5, cy + 4}, {cx + 8, cy + 6.5}, 1.8)});
    case 20: {
      static const char* const question[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
      return glyph(question, cx - 5, cy - 7, 2);
    }
    case 9:  // put the panel away
      return any({line({cx - 6.5, cy - 3.5}, {cx, cy + 3}, 2.6), line({cx, cy + 3}, {cx + 6.5, cy - 3.5}, 2.6)});
    default: return [](double, double) { return false; };
  }
}

Shape keyShape(const Key& k) {
  if (!std::isnan(k.arrow)) return polygon(octagon(k));
  return roundRect(k.x + 0.5, k.top + 0.5, k.x + k.w - 0.5, k.top + k.h - 0.5, 5);
}

// The plate: the arrow pad's full height on the left, the bar along the
// bottom.
void drawPlate(Picture& p) {
  const Shape plate = any({roundRect(3, 0, 73, kHeight, 9), roundRect(3, kBarTop - 5, kWidth - 3, kHeight, 9)});
  const Shape inner = any({roundRect(4.2, 1.2, 71.8, kHeight - 1.2, 8), roundRect(4.2, kBarTop - 3.8, kWidth - 4.2,
                                                                                  kHeight - 1.2, 8)});
  p.fill(plate, flat(rgb(122, 134, 156, 235)));
  p.fill(inner, gradient(rgb(54, 62, 78, 232), rgb(28, 32, 42, 238), 0, kHeight));
  // The hub of the arrow pad and thin rules between the groups of the bar.
  const double hubX = kPadX + kPadStep + kPadTile / 2.0, hubY = kPadTop + kPadStep + kPadTile / 2.0;
  p.fill(disc(hubX, hubY, 6), gradient(rgb(92, 102, 122), rgb(60, 68, 84), hubY - 6, hubY + 6));
  p.fill(ring(hubX, hubY, 6, 7.2), flat(rgb(24, 28, 36, 200)));
  for (double x : {75.0, 139.0, 231.0, 323.0, 387.0})
    p.fill(rect(x, kBarTop + 2, x + 1, kBarTop + kBarKey - 2), flat(rgb(100, 110, 130, 160)));
}

void drawKey(Picture& p, const Key& k, bool lit) {
  const Shape key = keyShape(k);
  const double y0 = k.top, y1 = k.top + k.h;
  const int x1 = k.x + k.w, b1 = k.top + k.h;
  if (lit) {
    p.fill(key, gradient(rgb(120, 190, 255), rgb(34, 104, 196), y0, y1), k.x, k.top, x1, b1);
    p.fill(symbol(k), flat(rgb(255, 255, 255)), k.x, k.top, x1, b1);
  } else {
    p.fill(key, gradient(rgb(92, 102, 122), rgb(58, 66, 82), y0, y1), k.x, k.top, x1, b1);
    p.fill(symbol(k), flat(rgb(214, 222, 234)), k.x, k.top, x1, b1);
  }
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  const std::vector<Key> all = keys();
  Picture highlighted(kWidth, kHeight), normal(kWidth, kHeight);
  drawPlate(highlighted);
  drawPlate(normal);
  for (const Key& k : all) {
    drawKey(highlighted, k, true);
    drawKey(normal, k, false);
  }

  std::vector<uint8_t> out;
  putU32(out, kWidth);
  putU32(out, kHeight);
  putU32(out, uint32_t(all.size()));
  highlighted.writeRows(out);
  normal.writeRows(out);
  // The reader shows as a button's lit look the panel rows y + 2 .. y +
  // height + 1, panel row 1 being the picture's top row: a look that starts
  // at picture row top is written with y = top - 1 (the vertices of a pad
  // key likewise), and the key takes the pointer two rows above its look.
  for (const Key& k : all) {
    out.push_back(uint8_t(k.type));
    const bool pad = !std::isnan(k.arrow);
    out.push_back(pad ? 2 : 1);
    putU32(out, uint32_t(k.x));
    putU32(out, uint32_t(k.top - 1));
    putU32(out, uint32_t(k.w));
    putU32(out, uint32_t(k.h));
    putU32(out, uint32_t(k.id));
    if (k.type == kRadio) putU32(out, 1);
    if (pad) {
      const std::vector<Point> v = octagon(k);
      putU32(out, uint32_t(v.size()));
      for (const Point& q : v) {
        putU32(out, uint32_t(std::lround(q.x)));
        putU32(out, uint32_t(std::lround(q.y)) - 1);
      }
    }
  }

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
