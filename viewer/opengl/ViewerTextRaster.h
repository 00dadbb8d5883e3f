// ViewerTextRaster: lines of text turned into coverage masks by the window
// system's off-screen memory bitmaps.
//
// The renderer draws text as textured quads; this class measures a line in
// one font and paints it white on black into a bitmap 64 pixels high, whose
// grey level is the coverage. Only usable while the window system runs
// (available()); the module starts it before any figure exists.
#ifndef LM_VIEWER_OPENGL_VIEWERTEXTRASTER_H
#define LM_VIEWER_OPENGL_VIEWERTEXTRASTER_H

#include <memory>
#include <vector>

class ViewerTextRaster {
public:
  // The height of every rasterised line, in pixels.
  static constexpr int kRowHeight = 64;

  // Whether the window system can paint off-screen bitmaps now.
  static bool available();

  // family: 0 serif, 1 sans, 2 typewriter (others serif); style: 0 plain,
  // 1 bold, 2 italic, 3 bold italic; in pointSize points.
  ViewerTextRaster(int family, int style, int pointSize);
  ~ViewerTextRaster();
  ViewerTextRaster(const ViewerTextRaster&) = delete;
  ViewerTextRaster& operator=(const ViewerTextRaster&) = delete;

  int pointSize() const noexcept { return pointSize_; }
  void setPointSize(int points);

  // The line's extent in pixels in the current font. text is UTF-8 (bytes
  // that are not read as Latin-1).
  void measure(const char* text, int* width, int* height, int* descent) const;

  // The line painted at (x, 0) into a width × kRowHeight bitmap: one byte
  // of coverage per pixel, rows from the bottom up. What does not fit is
  // cut off.
  std::vector<unsigned char> paint(const char* text, int x, int width) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int pointSize_;
};

#endif  // LM_VIEWER_OPENGL_VIEWERTEXTRASTER_H
