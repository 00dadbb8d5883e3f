#include "vrml/nodes/sound/VrmlNodeAudioClip.h"

VrmlNodeAudioClip::VrmlNodeAudioClip(VrmlScene* scene)
    : VrmlNodeClass(scene), pitch_(1.0f) {}

const VrmlFieldTable& VrmlNodeAudioClip::fieldTable() {
  using S = VrmlNodeAudioClip;
  static const VrmlFieldTable table("AudioClip", {
      vrmlExposedField<&S::description_>("description"),
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::pitch_>("pitch"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlExposedField<&S::url_>("url").thenCall<&S::urlAssigned>(),
      vrmlEventOut<&S::duration_>("duration_changed"),
      vrmlEventOut<&S::isActive_>("isActive"),
  });
  return table;
}

void VrmlNodeAudioClip::urlAssigned(bool) {
  // Also after a refused value: the next tick looks at the url again.
  urlModified_ = true;
  markChanged();
}
