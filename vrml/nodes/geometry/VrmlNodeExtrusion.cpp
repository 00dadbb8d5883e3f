#include "vrml/nodes/geometry/VrmlNodeExtrusion.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

namespace {

// The VRML97 defaults: a unit square swept along one unit of the y axis.
const float kCrossSection[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
const float kOrientation[] = {0.0f, 0.0f, 1.0f, 0.0f};
const float kScale[] = {1.0f, 1.0f};
const float kSpine[] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

}  // namespace

VrmlNodeExtrusion::VrmlNodeExtrusion(VrmlScene* scene)
    : VrmlNodeGeometry(scene), beginCap_(true), ccw_(true), convex_(true), crossSection_(5, kCrossSection), endCap_(true), orientation_(1, kOrientation), scale_(1, kScale), solid_(true), spine_(2, kSpine) {}

VrmlNodeExtrusion::~VrmlNodeExtrusion() = default;

VrmlNodeTypeDecl* VrmlNodeExtrusion::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Extrusion", &VrmlNodeExtrusion::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareEventIn("set_crossSection", VrmlField::MFVEC2F);
  t->declareEventIn("set_orientation", VrmlField::MFROTATION);
  t->declareEventIn("set_scale", VrmlField::MFVEC2F);
  t->declareEventIn("set_spine", VrmlField::MFVEC3F);
  t->declareField("beginCap", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("ccw", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("convex", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("creaseAngle", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareField("crossSection", VrmlField::MFVEC2F, VrmlMFVec2f(5, kCrossSection));
  t->declareField("endCap", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("orientation", VrmlField::MFROTATION, VrmlMFRotation(1, kOrientation));
  t->declareField("scale", VrmlField::MFVEC2F, VrmlMFVec2f(1, kScale));
  t->declareField("solid", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("spine", VrmlField::MFVEC3F, VrmlMFVec3f(2, kSpine));
  return t;
}

VrmlNode* VrmlNodeExtrusion::construct(VrmlScene* scene) { return new VrmlNodeExtrusion(scene); }

VrmlNodeTypeDecl* VrmlNodeExtrusion::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeExtrusion::copyNode() const { return new VrmlNodeExtrusion(*this); }

const VrmlField* VrmlNodeExtrusion::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "beginCap") == 0) return &beginCap_;
    if (std::strcmp(name, "ccw") == 0) return &ccw_;
    if (std::strcmp(name, "convex") == 0) return &convex_;
    if (std::strcmp(name, "creaseAngle") == 0) return &creaseAngle_;
    if (std::strcmp(name, "crossSection") == 0) return &crossSection_;
    if (std::strcmp(name, "endCap") == 0) return &endCap_;
    if (std::strcmp(name, "orientation") == 0) return &orientation_;
    if (std::strcmp(name, "scale") == 0) return &scale_;
    if (std::strcmp(name, "solid") == 0) return &solid_;
    if (std::strcmp(name, "spine") == 0) return &spine_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeExtrusion::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "beginCap") == 0) {
    vrmlAssignField(*this, name, beginCap_, value);
  } else if (std::strcmp(name, "ccw") == 0) {
    vrmlAssignField(*this, name, ccw_, value);
  } else if (std::strcmp(name, "convex") == 0) {
    vrmlAssignField(*this, name, convex_, value);
  } else if (std::strcmp(name, "creaseAngle") == 0) {
    vrmlAssignField(*this, name, creaseAngle_, value);
  } else if (std::strcmp(name, "crossSection") == 0) {
    vrmlAssignField(*this, name, crossSection_, value);
  } else if (std::strcmp(name, "endCap") == 0) {
    vrmlAssignField(*this, name, endCap_, value);
  } else if (std::strcmp(name, "orientation") == 0) {
    vrmlAssignField(*this, name, orientation_, value);
  } else if (std::strcmp(name, "scale") == 0) {
    vrmlAssignField(*this, name, scale_, value);
  } else if (std::strcmp(name, "solid") == 0) {
    vrmlAssignField(*this, name, solid_, value);
  } else if (std::strcmp(name, "spine") == 0) {
    vrmlAssignField(*this, name, spine_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}
