#include "vrml/nodes/geometry/VrmlNodeCone.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene)
    : VrmlNodeGeometry(scene), bottom_(true), bottomRadius_(1.0f), height_(2.0f), side_(true) {}

VrmlNodeCone::~VrmlNodeCone() = default;

VrmlNodeTypeDecl* VrmlNodeCone::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Cone", &VrmlNodeCone::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareField("bottom", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("bottomRadius", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareField("height", VrmlField::SFFLOAT, VrmlSFFloat(2.0f));
  t->declareField("side", VrmlField::SFBOOL, VrmlSFBool(true));
  return t;
}

VrmlNode* VrmlNodeCone::construct(VrmlScene* scene) { return new VrmlNodeCone(scene); }

VrmlNodeTypeDecl* VrmlNodeCone::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCone::copyNode() const { return new VrmlNodeCone(*this); }

const VrmlField* VrmlNodeCone::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "bottom") == 0) return &bottom_;
    if (std::strcmp(name, "bottomRadius") == 0) return &bottomRadius_;
    if (std::strcmp(name, "height") == 0) return &height_;
    if (std::strcmp(name, "side") == 0) return &side_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeCone::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "bottom") == 0) {
    vrmlAssignField(*this, name, bottom_, value);
  } else if (std::strcmp(name, "bottomRadius") == 0) {
    vrmlAssignField(*this, name, bottomRadius_, value);
  } else if (std::strcmp(name, "height") == 0) {
    vrmlAssignField(*this, name, height_, value);
  } else if (std::strcmp(name, "side") == 0) {
    vrmlAssignField(*this, name, side_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}
