/*
 * Draws the figure window's tool pictures and icons in code, so no image files are loaded. Each
 * picture starts transparent, and filled shapes are laid on it in call order, a later shape
 * replacing the pixels of an earlier one. The finished image is then converted to a wxBitmap,
 * which for the icons goes on into a bundle. Coordinates are in pixels with y growing downwards.
 */
#include "viewer/wx/ViewerWXArt.h"

#include <wx/icon.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
  unsigned char r, g, b;
};

const Rgb kInk{40, 60, 110};
const Rgb kAccent{220, 120, 30};
const Rgb kRed{200, 30, 30};
const Rgb kGreen{30, 150, 50};

// A transparent square picture drawn with coverage-tested shapes.
class Picture {
public:
  explicit Picture(int size) : image_(size, size) {
    image_.InitAlpha();
    // InitAlpha only creates the channel; the zeros make the background transparent, so just the
    // pixels that fill touches will show.
    std::fill(image_.GetAlpha(), image_.GetAlpha() + size * size, 0);
  }

  // Every pixel whose centre the test accepts takes the colour.
  template <class Inside>
  void fill(const Rgb& c, Inside inside) {
    // Only pixels of the picture are visited, so a shape may reach past the border and is simply
    // cut off there.
    const int n = image_.GetWidth();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (inside(x + 0.5, y + 0.5)) {
          image_.SetRGB(x, y, c.r, c.g, c.b);
          // Alpha is either 0 or 255, so edges are hard, without smoothing.
          image_.SetAlpha(x, y, 255);
        }
  }
  void rect(const Rgb& c, double x0, double y0, double x1, double y1) {
    // The far edges are excluded, so rectangles that share an edge never overlap: x from 3 to 13
    // paints columns 3 to 12.
    fill(c, [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
  }
  void disc(const Rgb& c, double cx, double cy, double r) {
    fill(c, [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
  }
  void ring(const Rgb& c, double cx, double cy, double r, double width) {
    fill(c, [=](double x, double y) {
      const double d = std::hypot(x - cx, y - cy);
      return d <= r && d >= r - width;
    });
  }
  // The triangle a, b, c (either winding).
  void triangle(const Rgb& col, double ax, double ay, double bx, double by, double cx, double cy) {
    fill(col, [=](double x, double y) {
      // Each value's sign tells on which side of one edge the point lies. Inside, all three agree;
      // zero, a point on an edge, counts as inside.
      const double e1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      const double e2 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
      const double e3 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
      return (e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0);
    });
  }

  const wxImage& image() const { return image_; }

private:
  wxImage image_;
};

void plus(Picture& p, const Rgb& c) {
  p.rect(c, 3, 7, 13, 9);
  p.rect(c, 7, 3, 9, 13);
}

}  // namespace

wxBitmap toolPicture(ToolPicture which) {
  Picture p(16);
  // A value outside the enumeration matches no case and yields a fully transparent bitmap.
  switch (which) {
    case ToolPicture::kReturn:  // a house
      p.triangle(kInk, 8, 2, 1, 8, 15, 8);
      p.rect(kInk, 3, 8, 13, 14);
      p.rect(kAccent, 7, 10, 9, 14);
      break;
    case ToolPicture::kCreateViewpoint:  // a camera with a plus
      p.rect(kInk, 1, 5, 11, 13);
      p.triangle(kInk, 11, 9, 15, 5, 15, 13);
      p.rect(kAccent, 4, 8, 8, 10);
      p.rect(kAccent, 5, 7, 7, 11);
      break;
    case ToolPicture::kStraightenUp:  // an arrow up over a level line
      p.triangle(kInk, 8, 1, 3, 7, 13, 7);
      p.rect(kInk, 7, 7, 9, 12);
      p.rect(kAccent, 1, 13, 15, 15);
      break;
    case ToolPicture::kUndoMove:  // an arrow back
      p.triangle(kInk, 1, 7, 7, 2, 7, 12);
      p.rect(kInk, 7, 5, 14, 9);
      p.rect(kInk, 12, 5, 14, 14);
      break;
    case ToolPicture::kZoomIn:
      p.ring(kInk, 7, 7, 6, 1.6);
      p.triangle(kInk, 10, 11, 11, 10, 15, 15);
      plus(p, kAccent);
      break;
    case ToolPicture::kZoomOut:
      p.ring(kInk, 7, 7, 6, 1.6);
      p.triangle(kInk, 10, 11, 11, 10, 15, 15);
      p.rect(kAccent, 4, 6, 10, 8);
      break;
    case ToolPicture::kRecord:
      p.disc(kRed, 8, 8, 6);
      break;
    case ToolPicture::kBlockParameters:  // a block with ports
      p.rect(kInk, 4, 3, 12, 13);
      p.rect(kAccent, 1, 7, 4, 9);
      p.rect(kAccent, 12, 7, 15, 9);
      break;
    case ToolPicture::kStart:
      p.triangle(kGreen, 4, 2, 4, 14, 14, 8);
      break;
    case ToolPicture::kPause:
      p.rect(kInk, 3, 2, 7, 14);
      p.rect(kInk, 9, 2, 13, 14);
      break;
    case ToolPicture::kStop:
      p.rect(kRed, 3, 3, 13, 13);
      break;
  }
  return wxBitmap(p.image());
}

wxIconBundle figureIcons() {
  wxIconBundle icons;
  for (const int size : {64, 48, 32, 16}) {
    // A shaded ball over a ground line: a world seen through a window.
    Picture p(size);
    // Shapes are laid out on a 16-unit grid and redrawn for each size, not resampled. At 48 pixels
    // s is 3, so the ground covers rows 36 to 44.
    const double s = size / 16.0;
    p.rect(kGreen, 0, 12 * s, 16 * s, 15 * s);
    // Each disc is brighter, smaller and shifted up and left. The centre moves about 0.42 units
    // while the radius shrinks by 0.7, so each disc stays within the one before and leaves a
    // darker rim.
    for (int step = 0; step < 8; ++step) {
      // The last step gives 90 + 7 * 20 = 230, which still fits a byte; more steps or a larger
      // increment could wrap round.
      const unsigned char shade = static_cast<unsigned char>(90 + step * 20);
      p.disc({shade, static_cast<unsigned char>(shade / 2 + 40), 40}, (8 - step * 0.3) * s, (7 - step * 0.3) * s,
             (6.5 - step * 0.7) * s);
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(p.image()));
    icons.AddIcon(icon);
  }
  return icons;
}
