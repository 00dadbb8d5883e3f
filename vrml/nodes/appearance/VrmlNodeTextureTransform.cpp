#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeTextureTransform::VrmlNodeTextureTransform(VrmlScene* scene)
    : VrmlNode(scene), scale_(1.0f, 1.0f) {}

VrmlNodeTextureTransform::~VrmlNodeTextureTransform() = default;

VrmlNodeTypeDecl* VrmlNodeTextureTransform::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("TextureTransform", &VrmlNodeTextureTransform::construct))->retain();
  }
  t->declareExposedField("center", VrmlField::SFVEC2F);
  t->declareExposedField("rotation", VrmlField::SFFLOAT);
  t->declareExposedField("scale", VrmlField::SFVEC2F);
  t->declareExposedField("translation", VrmlField::SFVEC2F);
  return t;
}

VrmlNode* VrmlNodeTextureTransform::construct(VrmlScene* scene) { return new VrmlNodeTextureTransform(scene); }

VrmlNodeTypeDecl* VrmlNodeTextureTransform::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeTextureTransform::copyNode() const { return new VrmlNodeTextureTransform(*this); }

const VrmlField* VrmlNodeTextureTransform::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "center") == 0) return &center_;
    if (std::strcmp(name, "rotation") == 0) return &rotation_;
    if (std::strcmp(name, "scale") == 0) return &scale_;
    if (std::strcmp(name, "translation") == 0) return &translation_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeTextureTransform::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "center") == 0) {
    vrmlAssignField(*this, name, center_, value);
  } else if (std::strcmp(name, "rotation") == 0) {
    vrmlAssignField(*this, name, rotation_, value);
  } else if (std::strcmp(name, "scale") == 0) {
    vrmlAssignField(*this, name, scale_, value);
  } else if (std::strcmp(name, "translation") == 0) {
    vrmlAssignField(*this, name, translation_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}
