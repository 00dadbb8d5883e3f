// GlTestContext: an off-screen GL context for tests and benchmarks.
//
// A GLX pbuffer of the given size on the display of $DISPLAY (the suite runs
// under a virtual X server), with a depth buffer, made current for the
// context's life. Each context is fresh: no lists or textures are shared.
// Pixels are read from the back buffer, where the frame was drawn (a test
// viewer "swaps" with glFinish).
#ifndef LM_TESTS_VIEWER_OPENGL_GLTESTCONTEXT_H
#define LM_TESTS_VIEWER_OPENGL_GLTESTCONTEXT_H

#include <array>
#include <string>
#include <vector>

class GlTestContext {
public:
  GlTestContext(int width, int height);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  // False (with the reason in error()) when no context could be made.
  bool ok() const noexcept { return ok_; }
  const std::string& error() const noexcept { return error_; }
  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }

  // Red, green and blue at (x, y), y counted from the bottom row.
  std::array<int, 3> pixel(int x, int y) const;
  // The whole frame, rows from the bottom, 3 bytes a pixel.
  std::vector<unsigned char> frame() const;

private:
  int width_, height_;
  bool ok_ = false;
  std::string error_;
  unsigned long pbuffer_ = 0;
  void* context_ = nullptr;
};

#endif
