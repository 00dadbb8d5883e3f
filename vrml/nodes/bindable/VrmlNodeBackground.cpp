#include "vrml/nodes/bindable/VrmlNodeBackground.h"

#include "viewer/core/Viewer.h"

namespace {

// The declared sky: one black colour. A new node starts with no sky colour
// at all, which draws the same.
const float kBlack[] = {0.0f, 0.0f, 0.0f};

}  // namespace

VrmlNodeBackground::VrmlNodeBackground(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  joinWorld(scene);
}

VrmlNodeBackground::~VrmlNodeBackground() { leaveWorld(); }

VrmlBindableKind VrmlNodeBackground::bindableKind() const { return VrmlBindableKind::Background; }

const VrmlFieldTable& VrmlNodeBackground::fieldTable() {
  using S = VrmlNodeBackground;
  static const VrmlFieldTable table("Background", {
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlExposedField<&S::groundAngle_>("groundAngle"),
      vrmlExposedField<&S::groundColor_>("groundColor"),
      vrmlExposedField<&S::backUrl_>("backUrl"),
      vrmlExposedField<&S::bottomUrl_>("bottomUrl"),
      vrmlExposedField<&S::frontUrl_>("frontUrl"),
      vrmlExposedField<&S::leftUrl_>("leftUrl"),
      vrmlExposedField<&S::rightUrl_>("rightUrl"),
      vrmlExposedField<&S::topUrl_>("topUrl"),
      vrmlExposedField<&S::skyAngle_>("skyAngle"),
      vrmlExposedField<&S::skyColor_>("skyColor", VrmlMFColor(1, kBlack)),
      vrmlEventOut("isBound", VrmlField::SFBOOL),
  });
  return table;
}

void VrmlNodeBackground::renderBackground(Viewer* viewer) {
  if (!viewer || viewer->isPicking()) return;
  viewer->makeBackground(groundAngle_.size(), groundAngle_.get(), groundColor_.size(), groundColor_.get(),
                         skyAngle_.size(), skyAngle_.get(), skyColor_.size(), skyColor_.get(), nullptr, nullptr);
  setChangedFlag(false);
}
