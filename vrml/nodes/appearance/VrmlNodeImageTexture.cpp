#include "vrml/nodes/appearance/VrmlNodeImageTexture.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeImageTexture::VrmlNodeImageTexture(VrmlScene* scene)
    : VrmlNodeTexture(scene), repeatS_(true), repeatT_(true) {}

VrmlNodeImageTexture::~VrmlNodeImageTexture() = default;

VrmlNodeTypeDecl* VrmlNodeImageTexture::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("ImageTexture", &VrmlNodeImageTexture::construct))->retain();
  }
  VrmlNodeTexture::declareType(t);
  t->declareExposedField("url", VrmlField::MFSTRING);
  t->declareField("repeatS", VrmlField::SFBOOL);
  t->declareField("repeatT", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeImageTexture::construct(VrmlScene* scene) { return new VrmlNodeImageTexture(scene); }

VrmlNodeTypeDecl* VrmlNodeImageTexture::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeImageTexture::copyNode() const { return new VrmlNodeImageTexture(*this); }

const VrmlField* VrmlNodeImageTexture::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "url") == 0) return &url_;
    if (std::strcmp(name, "repeatS") == 0) return &repeatS_;
    if (std::strcmp(name, "repeatT") == 0) return &repeatT_;
  }
  return VrmlNodeTexture::fieldValue(name);
}

void VrmlNodeImageTexture::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "url") == 0) {
    vrmlAssignField(*this, name, url_, value);
  } else if (std::strcmp(name, "repeatS") == 0) {
    vrmlAssignField(*this, name, repeatS_, value);
  } else if (std::strcmp(name, "repeatT") == 0) {
    vrmlAssignField(*this, name, repeatT_, value);
  } else {
    VrmlNodeTexture::assignField(name, value);
  }
}
