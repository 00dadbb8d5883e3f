#include "vrml/nodes/appearance/VrmlNodePixelTexture.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodePixelTexture::VrmlNodePixelTexture(VrmlScene* scene)
    : VrmlNodeTexture(scene), repeatS_(true), repeatT_(true) {}

VrmlNodePixelTexture::~VrmlNodePixelTexture() = default;

VrmlNodeTypeDecl* VrmlNodePixelTexture::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("PixelTexture", &VrmlNodePixelTexture::construct))->retain();
  }
  VrmlNodeTexture::declareType(t);
  t->declareExposedField("image", VrmlField::SFIMAGE);
  t->declareField("repeatS", VrmlField::SFBOOL);
  t->declareField("repeatT", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodePixelTexture::construct(VrmlScene* scene) { return new VrmlNodePixelTexture(scene); }

VrmlNodeTypeDecl* VrmlNodePixelTexture::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePixelTexture::copyNode() const { return new VrmlNodePixelTexture(*this); }

const VrmlField* VrmlNodePixelTexture::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "image") == 0) return &image_;
    if (std::strcmp(name, "repeatS") == 0) return &repeatS_;
    if (std::strcmp(name, "repeatT") == 0) return &repeatT_;
  }
  return VrmlNodeTexture::fieldValue(name);
}

void VrmlNodePixelTexture::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "image") == 0) {
    vrmlAssignField(*this, name, image_, value);
  } else if (std::strcmp(name, "repeatS") == 0) {
    vrmlAssignField(*this, name, repeatS_, value);
  } else if (std::strcmp(name, "repeatT") == 0) {
    vrmlAssignField(*this, name, repeatT_, value);
  } else {
    VrmlNodeTexture::assignField(name, value);
  }
}
