// Text: each line rasterised off-screen, drawn as textured quads.
#include "viewer/opengl/ViewerOpenGL.h"
#include "viewer/opengl/ViewerOpenGLPrimitives.h"

#include "viewer/opengl/ViewerTextRaster.h"
#include "vrml/system/System.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The point size a line starts with; lowered while the line is taller than
// a row.
constexpr int kFontPoints = 42;
// Space left of the text in its bitmap.
constexpr int kPadding = 4;
// Lines wider than this many pixels are cut off: a bitmap and texture of
// that size is already 4 MB.
constexpr int kMaxLineWidth = 16384;

}  // namespace

int ViewerOpenGL::makeText(int family, int style, const int* justify, float size, float spacing, int nStrings,
                           const char* const* strings) {
  const unsigned int list = beginObject();
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.1f);
  // Lines load into the default texture, inside the list: a replay loads
  // them again.
  glBindTexture(GL_TEXTURE_2D, 0);
  GLfloat colour[4] = {1, 1, 1, 1};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  const unsigned char rgb[3] = {static_cast<unsigned char>(std::clamp(colour[0], 0.0f, 1.0f) * 255),
                                static_cast<unsigned char>(std::clamp(colour[1], 0.0f, 1.0f) * 255),
                                static_cast<unsigned char>(std::clamp(colour[2], 0.0f, 1.0f) * 255)};

  if (!ViewerTextRaster::available()) {
    if (activeSystem) activeSystem->reportWarning("Text cannot be drawn: the window system is not running.\n");
    return endObject(list);
  }
  const int tileLimit = maxTextureSize() > 0 ? maxTextureSize() : (glMaxTextureSize_ > 0 ? glMaxTextureSize_ : 1024);
  const int major = justify ? justify[0] : 1;
  ViewerTextRaster raster(family, style, kFontPoints);
  double y = 0.0;
  for (int k = 0; k < nStrings && strings; ++k) {
    const char* text = strings[k];
    if (!text) continue;
    int w = 0, h = 0, descent = 0;
    raster.measure(text, &w, &h, &descent);
    // The smaller size stays for the lines that follow.
    while (h > ViewerTextRaster::kRowHeight && raster.pointSize() > 1) {
      raster.setPointSize(raster.pointSize() - 1);
      raster.measure(text, &w, &h, &descent);
    }
    const double width = w + kPadding;
    double x;
    if (major < 0)
      x = -width * size / ViewerTextRaster::kRowHeight;
    else if (major == 0)
      x = -width * size / (2 * ViewerTextRaster::kRowHeight);
    else
      x = -double(kPadding) * size / ViewerTextRaster::kRowHeight;

    glPushMatrix();
    glTranslated(x, y - double(descent) * size / ViewerTextRaster::kRowHeight, 0.0);
    glScalef(size, size, size);
    int tw = 32;
    while (tw < w + kPadding && tw < kMaxLineWidth) tw *= 2;
    const std::vector<unsigned char> coverage = raster.paint(text, kPadding, tw);

    // The line in the current colour, its coverage as alpha, one tile per
    // texture the GL can take.
    std::vector<unsigned char> tile;
    for (int x0 = 0; x0 < tw; x0 += tileLimit) {
      const int cols = std::min(tileLimit, tw - x0);
      tile.assign(std::size_t(cols) * ViewerTextRaster::kRowHeight * 4, 0);
      for (int row = 0; row < ViewerTextRaster::kRowHeight; ++row) {
        for (int i = 0; i < cols; ++i) {
          unsigned char* px = &tile[(std::size_t(row) * cols + i) * 4];
          px[0] = rgb[0], px[1] = rgb[1], px[2] = rgb[2];
          px[3] = coverage[std::size_t(row) * tw + x0 + i];
        }
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, 4, cols, ViewerTextRaster::kRowHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tile.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      const float right = float(cols) / ViewerTextRaster::kRowHeight;
      glColor4f(1, 1, 1, 1);
      prim::begin(GL_QUADS);
      glTexCoord2f(0, 0);
      prim::vertex3f(0, 0, 0);
      glTexCoord2f(1, 0);
      prim::vertex3f(right, 0, 0);
      glTexCoord2f(1, 1);
      prim::vertex3f(right, 1, 0);
      glTexCoord2f(0, 1);
      prim::vertex3f(0, 1, 0);
      prim::end();
      glTranslatef(right, 0, 0);
    }
    glPopMatrix();
    checkGlError("text rendering");
    y -= double(size) * spacing;
  }
  return endObject(list);
}
