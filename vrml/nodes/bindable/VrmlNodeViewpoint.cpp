#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"

VrmlNodeViewpoint::VrmlNodeViewpoint(VrmlScene* scene)
    : VrmlNodeClass(scene), fieldOfView_(0.785398f), jump_(true), position_(0.0f, 0.0f, 10.0f) {}

const VrmlFieldTable& VrmlNodeViewpoint::fieldTable() {
  using S = VrmlNodeViewpoint;
  static const VrmlFieldTable table("Viewpoint", {
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlExposedField<&S::fieldOfView_>("fieldOfView", VrmlSFFloat(0.785398f)),
      vrmlExposedField<&S::jump_>("jump", VrmlSFBool(true)),
      vrmlExposedField<&S::orientation_>("orientation", VrmlSFRotation(0.0f, 0.0f, 1.0f, 0.0f)),
      vrmlExposedField<&S::position_>("position", VrmlSFVec3f(0.0f, 0.0f, 10.0f)),
      vrmlField<&S::description_>("description", VrmlSFString("")),
      vrmlEventOut<&S::bindTime_>("bindTime"),
      vrmlEventOut<&S::isBound_>("isBound"),
  });
  return table;
}

void VrmlNodeViewpoint::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeViewpoint::enclosingTransform() const { return enclosingTransform_; }
