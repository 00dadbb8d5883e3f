#include "vrml/nodes/bindable/VrmlNodeFog.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeFog::VrmlNodeFog(VrmlScene* scene)
    : VrmlNodeChild(scene), color_(1.0f, 1.0f, 1.0f), fogType_("LINEAR") {}

VrmlNodeFog::~VrmlNodeFog() = default;

VrmlNodeTypeDecl* VrmlNodeFog::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Fog", &VrmlNodeFog::construct))->retain();
  }
  t->declareExposedField("color", VrmlField::SFCOLOR, VrmlSFColor(1.0f, 1.0f, 1.0f));
  t->declareExposedField("fogType", VrmlField::SFSTRING, VrmlSFString("LINEAR"));
  t->declareExposedField("visibilityRange", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareEventIn("set_bind", VrmlField::SFBOOL);
  t->declareEventOut("isBound", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeFog::construct(VrmlScene* scene) { return new VrmlNodeFog(scene); }

VrmlNodeTypeDecl* VrmlNodeFog::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeFog::copyNode() const { return new VrmlNodeFog(*this); }

const VrmlField* VrmlNodeFog::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "color") == 0) return &color_;
    if (std::strcmp(name, "fogType") == 0) return &fogType_;
    if (std::strcmp(name, "visibilityRange") == 0) return &visibilityRange_;
    if (std::strcmp(name, "isBound") == 0) return &isBound_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeFog::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "color") == 0) {
    vrmlAssignField(*this, name, color_, value);
  } else if (std::strcmp(name, "fogType") == 0) {
    vrmlAssignField(*this, name, fogType_, value);
  } else if (std::strcmp(name, "visibilityRange") == 0) {
    vrmlAssignField(*this, name, visibilityRange_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}
