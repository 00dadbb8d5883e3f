/*
 * Supplies the Fog node's defaults, field table and kind; binding itself is inherited.
 */
#include "vrml/nodes/bindable/VrmlNodeFog.h"

VrmlNodeFog::VrmlNodeFog(VrmlScene* scene)
    : VrmlNodeClass(scene), color_(1.0f, 1.0f, 1.0f), fogType_("LINEAR") {
  // Comes last so that the fields already hold their values when the world learns of the node.
  joinWorld(scene);
}

VrmlNodeFog::~VrmlNodeFog() { leaveWorld(); }

VrmlBindableKind VrmlNodeFog::bindableKind() const { return VrmlBindableKind::Fog; }

const VrmlFieldTable& VrmlNodeFog::fieldTable() {
  using S = VrmlNodeFog;
  // Built once, on the first call; its defaults repeat the constructor's and must stay equal to
  // them.
  static const VrmlFieldTable table("Fog", {
      vrmlExposedField<&S::color_>("color", VrmlSFColor(1.0f, 1.0f, 1.0f)),
      vrmlExposedField<&S::fogType_>("fogType", VrmlSFString("LINEAR")),
      vrmlExposedField<&S::visibilityRange_>("visibilityRange", VrmlSFFloat(0.0f)),
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlEventOut("isBound", VrmlField::SFBOOL),
  });
  return table;
}
