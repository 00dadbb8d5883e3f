#include "vrml/nodes/appearance/VrmlNodePixelTexture.h"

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

int VrmlNodePixelTexture::componentCount() const { return image_.pixels() ? image_.components() : 0; }
