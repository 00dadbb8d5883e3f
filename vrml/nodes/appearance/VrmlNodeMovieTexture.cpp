#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"

VrmlNodeMovieTexture::VrmlNodeMovieTexture(VrmlScene* scene)
    : VrmlNodeClass(scene), speed_(1.0f), repeatS_(true), repeatT_(true) {}

const VrmlFieldTable& VrmlNodeMovieTexture::fieldTable() {
  using S = VrmlNodeMovieTexture;
  static const VrmlFieldTable table("MovieTexture", {
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::speed_>("speed"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlExposedField<&S::url_>("url"),
      vrmlField<&S::repeatS_>("repeatS"),
      vrmlField<&S::repeatT_>("repeatT"),
      vrmlEventOut<&S::duration_>("duration_changed"),
      vrmlEventOut<&S::isActive_>("isActive"),
  });
  return table;
}
