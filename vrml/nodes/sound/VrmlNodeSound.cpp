/*
 * Declares the fields of a sound and passes rendering on to its source. Direction, distances and
 * intensity are only stored here; no step computes or plays audio from them.
 */
#include "vrml/nodes/sound/VrmlNodeSound.h"

#include "vrml/nodes/sound/VrmlNodeAudioClip.h"
#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/math/VrmlRenderState.h"

namespace {

// A sound plays a clip or the sound track of a movie.
bool acceptsSource(const VrmlNode* node) {
  // The field table's text for source names the same two kinds, so another kind has to be added in
  // both places.
  return vrmlAcceptsNode<VrmlNodeAudioClip>(node) || vrmlAcceptsNode<VrmlNodeMovieTexture>(node);
}

}  // namespace

VrmlNodeSound::VrmlNodeSound(VrmlScene* scene)
    : VrmlNodeClass(scene), direction_(0.0f, 0.0f, 1.0f), intensity_(1.0f), maxBack_(10.0f), maxFront_(10.0f), minBack_(1.0f), minFront_(1.0f), spatialize_(true) {}

const VrmlFieldTable& VrmlNodeSound::fieldTable() {
  using S = VrmlNodeSound;
  // In VRML spatialize is a plain field, set when the node is created, while the other nine also
  // take and send events.
  static const VrmlFieldTable table = VrmlFieldTable("Sound", {
      vrmlExposedField<&S::direction_>("direction"),
      vrmlExposedField<&S::intensity_>("intensity"),
      vrmlExposedField<&S::location_>("location"),
      vrmlExposedField<&S::maxBack_>("maxBack"),
      vrmlExposedField<&S::maxFront_>("maxFront"),
      vrmlExposedField<&S::minBack_>("minBack"),
      vrmlExposedField<&S::minFront_>("minFront"),
      vrmlExposedField<&S::priority_>("priority"),
      vrmlExposedField<&S::source_>("source", VrmlNodeKind{&acceptsSource, "AudioClip or MovieTexture"}),
      vrmlField<&S::spatialize_>("spatialize"),
  }).walksNodeFields();
  return table;
}

void VrmlNodeSound::render(Viewer* viewer, VrmlRenderState state) {
  // A sound may have no source, and one that has not changed is skipped. The source renders before
  // the base class handles the sound itself.
  if (VrmlNode* source = source_.get())
    if (source->isChanged()) source->render(viewer, state);
  VrmlNodeClass::render(viewer, state);
}
