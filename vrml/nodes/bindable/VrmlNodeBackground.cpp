#include "vrml/nodes/bindable/VrmlNodeBackground.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

namespace {

// The declared sky: one black colour. A new node starts with no sky colour
// at all, which draws the same.
const float kBlack[] = {0.0f, 0.0f, 0.0f};

}  // namespace

VrmlNodeBackground::VrmlNodeBackground(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeBackground::~VrmlNodeBackground() = default;

VrmlNodeTypeDecl* VrmlNodeBackground::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Background", &VrmlNodeBackground::construct))->retain();
  }
  t->declareEventIn("set_bind", VrmlField::SFBOOL);
  t->declareExposedField("groundAngle", VrmlField::MFFLOAT);
  t->declareExposedField("groundColor", VrmlField::MFCOLOR);
  t->declareExposedField("backUrl", VrmlField::MFSTRING);
  t->declareExposedField("bottomUrl", VrmlField::MFSTRING);
  t->declareExposedField("frontUrl", VrmlField::MFSTRING);
  t->declareExposedField("leftUrl", VrmlField::MFSTRING);
  t->declareExposedField("rightUrl", VrmlField::MFSTRING);
  t->declareExposedField("topUrl", VrmlField::MFSTRING);
  t->declareExposedField("skyAngle", VrmlField::MFFLOAT);
  t->declareExposedField("skyColor", VrmlField::MFCOLOR, VrmlMFColor(1, kBlack));
  t->declareEventOut("isBound", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeBackground::construct(VrmlScene* scene) { return new VrmlNodeBackground(scene); }

VrmlNodeTypeDecl* VrmlNodeBackground::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeBackground::copyNode() const { return new VrmlNodeBackground(*this); }

const VrmlField* VrmlNodeBackground::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "groundAngle") == 0) return &groundAngle_;
    if (std::strcmp(name, "groundColor") == 0) return &groundColor_;
    if (std::strcmp(name, "backUrl") == 0) return &backUrl_;
    if (std::strcmp(name, "bottomUrl") == 0) return &bottomUrl_;
    if (std::strcmp(name, "frontUrl") == 0) return &frontUrl_;
    if (std::strcmp(name, "leftUrl") == 0) return &leftUrl_;
    if (std::strcmp(name, "rightUrl") == 0) return &rightUrl_;
    if (std::strcmp(name, "topUrl") == 0) return &topUrl_;
    if (std::strcmp(name, "skyAngle") == 0) return &skyAngle_;
    if (std::strcmp(name, "skyColor") == 0) return &skyColor_;
    if (std::strcmp(name, "isBound") == 0) return &isBound_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeBackground::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "groundAngle") == 0) {
    vrmlAssignField(*this, name, groundAngle_, value);
  } else if (std::strcmp(name, "groundColor") == 0) {
    vrmlAssignField(*this, name, groundColor_, value);
  } else if (std::strcmp(name, "backUrl") == 0) {
    vrmlAssignField(*this, name, backUrl_, value);
  } else if (std::strcmp(name, "bottomUrl") == 0) {
    vrmlAssignField(*this, name, bottomUrl_, value);
  } else if (std::strcmp(name, "frontUrl") == 0) {
    vrmlAssignField(*this, name, frontUrl_, value);
  } else if (std::strcmp(name, "leftUrl") == 0) {
    vrmlAssignField(*this, name, leftUrl_, value);
  } else if (std::strcmp(name, "rightUrl") == 0) {
    vrmlAssignField(*this, name, rightUrl_, value);
  } else if (std::strcmp(name, "topUrl") == 0) {
    vrmlAssignField(*this, name, topUrl_, value);
  } else if (std::strcmp(name, "skyAngle") == 0) {
    vrmlAssignField(*this, name, skyAngle_, value);
  } else if (std::strcmp(name, "skyColor") == 0) {
    vrmlAssignField(*this, name, skyColor_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}
