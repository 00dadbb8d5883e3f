#include "vrml/nodes/geometry/VrmlNodeCylinder.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeCylinder::VrmlNodeCylinder(VrmlScene* scene)
    : VrmlNodeGeometry(scene), bottom_(true), height_(2.0f), radius_(1.0f), side_(true), top_(true) {}

VrmlNodeCylinder::~VrmlNodeCylinder() = default;

VrmlNodeTypeDecl* VrmlNodeCylinder::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Cylinder", &VrmlNodeCylinder::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareField("bottom", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("height", VrmlField::SFFLOAT, VrmlSFFloat(2.0f));
  t->declareField("radius", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareField("side", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("top", VrmlField::SFBOOL, VrmlSFBool(true));
  return t;
}

VrmlNode* VrmlNodeCylinder::construct(VrmlScene* scene) { return new VrmlNodeCylinder(scene); }

VrmlNodeTypeDecl* VrmlNodeCylinder::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCylinder::copyNode() const { return new VrmlNodeCylinder(*this); }

const VrmlField* VrmlNodeCylinder::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "bottom") == 0) return &bottom_;
    if (std::strcmp(name, "height") == 0) return &height_;
    if (std::strcmp(name, "radius") == 0) return &radius_;
    if (std::strcmp(name, "side") == 0) return &side_;
    if (std::strcmp(name, "top") == 0) return &top_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeCylinder::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "bottom") == 0) {
    vrmlAssignField(*this, name, bottom_, value);
  } else if (std::strcmp(name, "height") == 0) {
    vrmlAssignField(*this, name, height_, value);
  } else if (std::strcmp(name, "radius") == 0) {
    vrmlAssignField(*this, name, radius_, value);
  } else if (std::strcmp(name, "side") == 0) {
    vrmlAssignField(*this, name, side_, value);
  } else if (std::strcmp(name, "top") == 0) {
    vrmlAssignField(*this, name, top_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}
