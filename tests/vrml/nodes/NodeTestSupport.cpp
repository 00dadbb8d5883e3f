#include "NodeTestSupport.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/nodes/base/VrmlNodeLibrary.h"

#include <cstdarg>

std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

VrmlNodeTypeDecl* ProbeNode::typeDecl() const {
  static VrmlNodeTypeDecl* t = (new VrmlNodeTypeDecl("Probe", [](VrmlScene*) -> VrmlNode* {
                                  return new ProbeNode("new");
                                }))->retain();
  return t;
}

void ProbeNode::render(Viewer*, VrmlRenderState state) {
  probeLog().push_back(name_ + ".render");
  if (state.modelview())
    for (int i = 0; i < 16; ++i) lastModelview[i] = state.modelview()[i];
  setChangedFlag(false);
}

void ProbeNode::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  ++addToSceneCalls;
  lastRelativeUrl = relativeUrl ? relativeUrl : "<null>";
}

const VrmlBVolume* ProbeNode::getBVolume() const {
  if (!bounded_) return VrmlNode::getBVolume();
  clearBoundsDirty();
  return &sphere_;
}

void ProbeNode::setSphere(float x, float y, float z, float radius) {
  // A sphere through the points at x ± radius: centre and radius exact.
  sphere_.reset();
  // For x = 1 and radius 2 the points lie at -1 and 3, which gives centre 1 and radius 2.
  const float a[3] = {x - radius, y, z}, b[3] = {x + radius, y, z};
  sphere_.extend(a);
  sphere_.extend(b);
  bounded_ = true;
  markBoundsDirty(true);
}

VrmlNodeTypeDecl* protoTypeAround(const char* name, VrmlNode* body) {
  auto* t = (new VrmlNodeTypeDecl(name))->retain();
  t->addImplementationNode(body);
  return t;
}

void installNodeLibrary() {
  // Starts from the hooks in force, so that only the type list changes.
  VrmlCoreHooks hooks = vrmlCoreHooks();
  hooks.declareBuiltInTypes = &vrmlDeclareBuiltInNodeTypes;
  setVrmlCoreHooks(hooks);
}
