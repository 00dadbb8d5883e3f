#include "vrml/nodes/appearance/VrmlNodeMaterial.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeMaterial::VrmlNodeMaterial(VrmlScene* scene)
    : VrmlNode(scene), ambientIntensity_(0.2f), diffuseColor_(0.8f, 0.8f, 0.8f), emissiveColor_(0.0f, 0.0f, 0.0f), shininess_(0.2f), specularColor_(0.0f, 0.0f, 0.0f), transparency_(0.0f) {}

VrmlNodeMaterial::~VrmlNodeMaterial() = default;

VrmlNodeTypeDecl* VrmlNodeMaterial::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Material", &VrmlNodeMaterial::construct))->retain();
  }
  t->declareExposedField("ambientIntensity", VrmlField::SFFLOAT, VrmlSFFloat(0.2f));
  t->declareExposedField("diffuseColor", VrmlField::SFCOLOR, VrmlSFColor(0.8f, 0.8f, 0.8f));
  t->declareExposedField("emissiveColor", VrmlField::SFCOLOR, VrmlSFColor(0.0f, 0.0f, 0.0f));
  t->declareExposedField("shininess", VrmlField::SFFLOAT, VrmlSFFloat(0.2f));
  t->declareExposedField("specularColor", VrmlField::SFCOLOR, VrmlSFColor(0.0f, 0.0f, 0.0f));
  t->declareExposedField("transparency", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  return t;
}

VrmlNode* VrmlNodeMaterial::construct(VrmlScene* scene) { return new VrmlNodeMaterial(scene); }

VrmlNodeTypeDecl* VrmlNodeMaterial::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeMaterial::copyNode() const { return new VrmlNodeMaterial(*this); }

const VrmlField* VrmlNodeMaterial::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "ambientIntensity") == 0) return &ambientIntensity_;
    if (std::strcmp(name, "diffuseColor") == 0) return &diffuseColor_;
    if (std::strcmp(name, "emissiveColor") == 0) return &emissiveColor_;
    if (std::strcmp(name, "shininess") == 0) return &shininess_;
    if (std::strcmp(name, "specularColor") == 0) return &specularColor_;
    if (std::strcmp(name, "transparency") == 0) return &transparency_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeMaterial::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "ambientIntensity") == 0) {
    vrmlAssignField(*this, name, ambientIntensity_, value);
  } else if (std::strcmp(name, "diffuseColor") == 0) {
    vrmlAssignField(*this, name, diffuseColor_, value);
  } else if (std::strcmp(name, "emissiveColor") == 0) {
    vrmlAssignField(*this, name, emissiveColor_, value);
  } else if (std::strcmp(name, "shininess") == 0) {
    vrmlAssignField(*this, name, shininess_, value);
  } else if (std::strcmp(name, "specularColor") == 0) {
    vrmlAssignField(*this, name, specularColor_, value);
  } else if (std::strcmp(name, "transparency") == 0) {
    vrmlAssignField(*this, name, transparency_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}
