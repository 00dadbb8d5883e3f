#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeViewpoint::VrmlNodeViewpoint(VrmlScene* scene)
    : VrmlNodeChild(scene), fieldOfView_(0.785398f), jump_(true), position_(0.0f, 0.0f, 10.0f) {}

VrmlNodeViewpoint::~VrmlNodeViewpoint() = default;

VrmlNodeTypeDecl* VrmlNodeViewpoint::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Viewpoint", &VrmlNodeViewpoint::construct))->retain();
  }
  t->declareEventIn("set_bind", VrmlField::SFBOOL);
  t->declareExposedField("fieldOfView", VrmlField::SFFLOAT, VrmlSFFloat(0.785398f));
  t->declareExposedField("jump", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareExposedField("orientation", VrmlField::SFROTATION, VrmlSFRotation(0.0f, 0.0f, 1.0f, 0.0f));
  t->declareExposedField("position", VrmlField::SFVEC3F, VrmlSFVec3f(0.0f, 0.0f, 10.0f));
  t->declareField("description", VrmlField::SFSTRING, VrmlSFString(""));
  t->declareEventOut("bindTime", VrmlField::SFTIME);
  t->declareEventOut("isBound", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeViewpoint::construct(VrmlScene* scene) { return new VrmlNodeViewpoint(scene); }

VrmlNodeTypeDecl* VrmlNodeViewpoint::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeViewpoint::copyNode() const { return new VrmlNodeViewpoint(*this); }

void VrmlNodeViewpoint::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeViewpoint::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodeViewpoint::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "fieldOfView") == 0) return &fieldOfView_;
    if (std::strcmp(name, "jump") == 0) return &jump_;
    if (std::strcmp(name, "orientation") == 0) return &orientation_;
    if (std::strcmp(name, "position") == 0) return &position_;
    if (std::strcmp(name, "description") == 0) return &description_;
    if (std::strcmp(name, "isBound") == 0) return &isBound_;
    if (std::strcmp(name, "bindTime") == 0) return &bindTime_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeViewpoint::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "fieldOfView") == 0) {
    vrmlAssignField(*this, name, fieldOfView_, value);
  } else if (std::strcmp(name, "jump") == 0) {
    vrmlAssignField(*this, name, jump_, value);
  } else if (std::strcmp(name, "orientation") == 0) {
    vrmlAssignField(*this, name, orientation_, value);
  } else if (std::strcmp(name, "position") == 0) {
    vrmlAssignField(*this, name, position_, value);
  } else if (std::strcmp(name, "description") == 0) {
    vrmlAssignField(*this, name, description_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}
