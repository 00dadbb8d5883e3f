#include "vrml/nodes/info/VrmlNodeWorldInfo.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeWorldInfo::VrmlNodeWorldInfo(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeWorldInfo::~VrmlNodeWorldInfo() = default;

VrmlNodeTypeDecl* VrmlNodeWorldInfo::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("WorldInfo", &VrmlNodeWorldInfo::construct))->retain();
  }
  t->declareField("info", VrmlField::MFSTRING);
  t->declareField("title", VrmlField::SFSTRING);
  return t;
}

VrmlNode* VrmlNodeWorldInfo::construct(VrmlScene* scene) { return new VrmlNodeWorldInfo(scene); }

VrmlNodeTypeDecl* VrmlNodeWorldInfo::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeWorldInfo::copyNode() const { return new VrmlNodeWorldInfo(*this); }

const VrmlField* VrmlNodeWorldInfo::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "info") == 0) return &info_;
    if (std::strcmp(name, "title") == 0) return &title_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeWorldInfo::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "info") == 0) {
    vrmlAssignField(*this, name, info_, value);
  } else if (std::strcmp(name, "title") == 0) {
    vrmlAssignField(*this, name, title_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}
