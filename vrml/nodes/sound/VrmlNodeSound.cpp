#include "vrml/nodes/sound/VrmlNodeSound.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/sound/VrmlNodeAudioClip.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/system/System.h"

#include <cstring>

VrmlNodeSound::VrmlNodeSound(VrmlScene* scene)
    : VrmlNodeChild(scene), direction_(0.0f, 0.0f, 1.0f), intensity_(1.0f), maxBack_(10.0f), maxFront_(10.0f), minBack_(1.0f), minFront_(1.0f), spatialize_(true) {}

VrmlNodeSound::~VrmlNodeSound() = default;

VrmlNodeTypeDecl* VrmlNodeSound::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Sound", &VrmlNodeSound::construct))->retain();
  }
  t->declareExposedField("direction", VrmlField::SFVEC3F);
  t->declareExposedField("intensity", VrmlField::SFFLOAT);
  t->declareExposedField("location", VrmlField::SFVEC3F);
  t->declareExposedField("maxBack", VrmlField::SFFLOAT);
  t->declareExposedField("maxFront", VrmlField::SFFLOAT);
  t->declareExposedField("minBack", VrmlField::SFFLOAT);
  t->declareExposedField("minFront", VrmlField::SFFLOAT);
  t->declareExposedField("priority", VrmlField::SFFLOAT);
  t->declareExposedField("source", VrmlField::SFNODE);
  t->declareField("spatialize", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeSound::construct(VrmlScene* scene) { return new VrmlNodeSound(scene); }

VrmlNodeTypeDecl* VrmlNodeSound::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSound::copyNode() const { return new VrmlNodeSound(*this); }

void VrmlNodeSound::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&source_}, scene, relativeUrl);
}

bool VrmlNodeSound::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&source_}); }

void VrmlNodeSound::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&source_});
}

void VrmlNodeSound::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&source_}, scope); }

void VrmlNodeSound::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&source_}, path, flags);
}

const VrmlField* VrmlNodeSound::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "direction") == 0) return &direction_;
    if (std::strcmp(name, "intensity") == 0) return &intensity_;
    if (std::strcmp(name, "location") == 0) return &location_;
    if (std::strcmp(name, "maxBack") == 0) return &maxBack_;
    if (std::strcmp(name, "maxFront") == 0) return &maxFront_;
    if (std::strcmp(name, "minBack") == 0) return &minBack_;
    if (std::strcmp(name, "minFront") == 0) return &minFront_;
    if (std::strcmp(name, "priority") == 0) return &priority_;
    if (std::strcmp(name, "source") == 0) return &source_;
    if (std::strcmp(name, "spatialize") == 0) return &spatialize_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeSound::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "direction") == 0) {
    vrmlAssignField(*this, name, direction_, value);
  } else if (std::strcmp(name, "intensity") == 0) {
    vrmlAssignField(*this, name, intensity_, value);
  } else if (std::strcmp(name, "location") == 0) {
    vrmlAssignField(*this, name, location_, value);
  } else if (std::strcmp(name, "maxBack") == 0) {
    vrmlAssignField(*this, name, maxBack_, value);
  } else if (std::strcmp(name, "maxFront") == 0) {
    vrmlAssignField(*this, name, maxFront_, value);
  } else if (std::strcmp(name, "minBack") == 0) {
    vrmlAssignField(*this, name, minBack_, value);
  } else if (std::strcmp(name, "minFront") == 0) {
    vrmlAssignField(*this, name, minFront_, value);
  } else if (std::strcmp(name, "priority") == 0) {
    vrmlAssignField(*this, name, priority_, value);
  } else if (std::strcmp(name, "source") == 0) {
    assignSource(value);
  } else if (std::strcmp(name, "spatialize") == 0) {
    vrmlAssignField(*this, name, spatialize_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

void VrmlNodeSound::assignSource(const VrmlField* value) {
  bool ok = value->typeCode() == VrmlField::SFNODE;
  if (ok) {
    const VrmlNode* n = static_cast<const VrmlSFNode*>(value)->get();
    ok = !n || vrmlAcceptsNode<VrmlNodeAudioClip>(n) || vrmlAcceptsNode<VrmlNodeMovieTexture>(n) ||
         vrmlIsProtoInstance(n);
  }
  if (!ok) {
    const char* got = value->typeName();
    activeSystem->reportError("Invalid type (%s) for %s field of %s node (expected %s or %s).\n", got ? got : "NULL",
                              "source", "Sound", "AudioClip", "MovieTexture");
    return;
  }
  source_.assign(*value);
}
