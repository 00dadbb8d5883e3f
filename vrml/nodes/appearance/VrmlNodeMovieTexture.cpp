#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeMovieTexture::VrmlNodeMovieTexture(VrmlScene* scene)
    : VrmlNodeTexture(scene), speed_(1.0f), repeatS_(true), repeatT_(true) {}

VrmlNodeMovieTexture::~VrmlNodeMovieTexture() = default;

VrmlNodeTypeDecl* VrmlNodeMovieTexture::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("MovieTexture", &VrmlNodeMovieTexture::construct))->retain();
  }
  VrmlNodeTexture::declareType(t);
  t->declareExposedField("loop", VrmlField::SFBOOL);
  t->declareExposedField("speed", VrmlField::SFFLOAT);
  t->declareExposedField("startTime", VrmlField::SFTIME);
  t->declareExposedField("stopTime", VrmlField::SFTIME);
  t->declareExposedField("url", VrmlField::MFSTRING);
  t->declareField("repeatS", VrmlField::SFBOOL);
  t->declareField("repeatT", VrmlField::SFBOOL);
  t->declareEventOut("duration_changed", VrmlField::SFTIME);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeMovieTexture::construct(VrmlScene* scene) { return new VrmlNodeMovieTexture(scene); }

VrmlNodeTypeDecl* VrmlNodeMovieTexture::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeMovieTexture::copyNode() const { return new VrmlNodeMovieTexture(*this); }

const VrmlField* VrmlNodeMovieTexture::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "loop") == 0) return &loop_;
    if (std::strcmp(name, "speed") == 0) return &speed_;
    if (std::strcmp(name, "startTime") == 0) return &startTime_;
    if (std::strcmp(name, "stopTime") == 0) return &stopTime_;
    if (std::strcmp(name, "url") == 0) return &url_;
    if (std::strcmp(name, "repeatS") == 0) return &repeatS_;
    if (std::strcmp(name, "repeatT") == 0) return &repeatT_;
    if (std::strcmp(name, "duration") == 0) return &duration_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
  }
  return VrmlNodeTexture::fieldValue(name);
}

void VrmlNodeMovieTexture::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "loop") == 0) {
    vrmlAssignField(*this, name, loop_, value);
  } else if (std::strcmp(name, "speed") == 0) {
    vrmlAssignField(*this, name, speed_, value);
  } else if (std::strcmp(name, "startTime") == 0) {
    vrmlAssignField(*this, name, startTime_, value);
  } else if (std::strcmp(name, "stopTime") == 0) {
    vrmlAssignField(*this, name, stopTime_, value);
  } else if (std::strcmp(name, "url") == 0) {
    vrmlAssignField(*this, name, url_, value);
  } else if (std::strcmp(name, "repeatS") == 0) {
    vrmlAssignField(*this, name, repeatS_, value);
  } else if (std::strcmp(name, "repeatT") == 0) {
    vrmlAssignField(*this, name, repeatT_, value);
  } else {
    VrmlNodeTexture::assignField(name, value);
  }
}
