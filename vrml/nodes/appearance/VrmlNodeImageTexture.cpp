#include "vrml/nodes/appearance/VrmlNodeImageTexture.h"

VrmlNodeImageTexture::VrmlNodeImageTexture(VrmlScene* scene)
    : VrmlNodeClass(scene), repeatS_(true), repeatT_(true) {}

const VrmlFieldTable& VrmlNodeImageTexture::fieldTable() {
  using S = VrmlNodeImageTexture;
  static const VrmlFieldTable table("ImageTexture", {
      vrmlExposedField<&S::url_>("url"),
      vrmlField<&S::repeatS_>("repeatS"),
      vrmlField<&S::repeatT_>("repeatT"),
  });
  return table;
}
