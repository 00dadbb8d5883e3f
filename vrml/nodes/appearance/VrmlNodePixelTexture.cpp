/*
 * Shows an image held in a field: render uploads it, reduced to the viewer's limit where needed,
 * and binds the resulting texture object on later renders. A changed field or a forced refresh
 * drops the object, and the same render makes the next one. Drawing and the size queries both ask
 * hasPixels, so they agree on whether there is an image.
 */
#include "vrml/nodes/appearance/VrmlNodePixelTexture.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

#include <vector>

VrmlNodePixelTexture::VrmlNodePixelTexture(VrmlScene* scene)
    : VrmlNodeClass(scene), repeatS_(true), repeatT_(true) {}

const VrmlFieldTable& VrmlNodePixelTexture::fieldTable() {
  using S = VrmlNodePixelTexture;
  static const VrmlFieldTable table("PixelTexture", {
      vrmlExposedField<&S::image_>("image"),
      vrmlField<&S::repeatS_>("repeatS"),
      vrmlField<&S::repeatT_>("repeatT"),
  });
  return table;
}

bool VrmlNodePixelTexture::hasPixels() const noexcept {
  return image_.pixels() && image_.width() > 0 && image_.height() > 0 && image_.components() > 0;
}

void VrmlNodePixelTexture::render(Viewer* viewer, VrmlRenderState) {
  if (!viewer) return;
  if (rebuildDue()) dropTexture(viewer);
  if (hasPixels()) {
    const int c = image_.components();
    if (const int id = keptTexture()) {
      viewer->bindTexture(id, c);
    } else {
      const int w = image_.width(), h = image_.height();
      const int limit = viewer->maxTextureSize();
      // Each edge is fitted by itself, so proportions may change: under a limit of 1024, 300 by
      // 200 becomes 256 by 128.
      const int fw = fittedEdge(limit, w), fh = fittedEdge(limit, h);
      const unsigned char* pixels = image_.pixels();
      // Declared outside the branch because pixels may point into it until makeTexture has read
      // them.
      std::vector<unsigned char> scaled;
      if (fw != w || fh != h) {
        // The viewer scales in place and the field is the node's value:
        // only a copy is scaled, and only for the texture object.
        scaled.assign(pixels, pixels + std::size_t(w) * h * c);
        viewer->scaleTextureImage(w, h, fw, fh, c, scaled.data());
        pixels = scaled.data();
      }
      keepTexture(viewer->makeTexture(fw, fh, c, repeatS_.get(), repeatT_.get(), pixels, true));
    }
  }
  drew();
}

int VrmlNodePixelTexture::componentCount() const { return hasPixels() ? image_.components() : 0; }

int VrmlNodePixelTexture::width() const { return hasPixels() ? image_.width() : 0; }

int VrmlNodePixelTexture::height() const { return hasPixels() ? image_.height() : 0; }

const unsigned char* VrmlNodePixelTexture::pixelData() const { return hasPixels() ? image_.pixels() : nullptr; }
