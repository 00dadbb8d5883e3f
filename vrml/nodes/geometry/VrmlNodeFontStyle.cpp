#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeFontStyle::VrmlNodeFontStyle(VrmlScene* scene)
    : VrmlNode(scene), family_("SERIF"), horizontal_(true), justify_("BEGIN"), leftToRight_(true), size_(1.0f), spacing_(1.0f), style_("PLAIN"), topToBottom_(true) {}

VrmlNodeFontStyle::~VrmlNodeFontStyle() = default;

VrmlNodeTypeDecl* VrmlNodeFontStyle::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("FontStyle", &VrmlNodeFontStyle::construct))->retain();
  }
  t->declareField("family", VrmlField::MFSTRING);
  t->declareField("horizontal", VrmlField::SFBOOL);
  t->declareField("justify", VrmlField::MFSTRING);
  t->declareField("language", VrmlField::SFSTRING);
  t->declareField("leftToRight", VrmlField::SFBOOL);
  t->declareField("size", VrmlField::SFFLOAT);
  t->declareField("spacing", VrmlField::SFFLOAT);
  t->declareField("style", VrmlField::SFSTRING);
  t->declareField("topToBottom", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeFontStyle::construct(VrmlScene* scene) { return new VrmlNodeFontStyle(scene); }

VrmlNodeTypeDecl* VrmlNodeFontStyle::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeFontStyle::copyNode() const { return new VrmlNodeFontStyle(*this); }

const VrmlField* VrmlNodeFontStyle::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "family") == 0) return &family_;
    if (std::strcmp(name, "horizontal") == 0) return &horizontal_;
    if (std::strcmp(name, "justify") == 0) return &justify_;
    if (std::strcmp(name, "language") == 0) return &language_;
    if (std::strcmp(name, "leftToRight") == 0) return &leftToRight_;
    if (std::strcmp(name, "size") == 0) return &size_;
    if (std::strcmp(name, "spacing") == 0) return &spacing_;
    if (std::strcmp(name, "style") == 0) return &style_;
    if (std::strcmp(name, "topToBottom") == 0) return &topToBottom_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeFontStyle::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "family") == 0) {
    vrmlAssignField(*this, name, family_, value);
  } else if (std::strcmp(name, "horizontal") == 0) {
    vrmlAssignField(*this, name, horizontal_, value);
  } else if (std::strcmp(name, "justify") == 0) {
    vrmlAssignField(*this, name, justify_, value);
  } else if (std::strcmp(name, "language") == 0) {
    vrmlAssignField(*this, name, language_, value);
  } else if (std::strcmp(name, "leftToRight") == 0) {
    vrmlAssignField(*this, name, leftToRight_, value);
  } else if (std::strcmp(name, "size") == 0) {
    vrmlAssignField(*this, name, size_, value);
  } else if (std::strcmp(name, "spacing") == 0) {
    vrmlAssignField(*this, name, spacing_, value);
  } else if (std::strcmp(name, "style") == 0) {
    vrmlAssignField(*this, name, style_, value);
  } else if (std::strcmp(name, "topToBottom") == 0) {
    vrmlAssignField(*this, name, topToBottom_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}
