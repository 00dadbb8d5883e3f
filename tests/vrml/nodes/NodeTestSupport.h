#ifndef LM_TESTS_VRML_NODES_NODETESTSUPPORT_H
#define LM_TESTS_VRML_NODES_NODETESTSUPPORT_H

// What the node tests share: engine messages captured, counted holds on
// nodes, text of a node, a probe child that logs what reaches it, and a
// stand-in PROTO instance.

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "CapturedMessages.h"
#include "vrml/system/System.h"

#include <sstream>
#include <string>
#include <vector>


// A node with one counted reference, released when the holder goes.
template <class N>
struct Held {
  N* node;
  explicit Held(N* n) : node(n) { node->retain(); }
  ~Held() { node->release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  N* operator->() const { return node; }
  N& operator*() const { return *node; }
  N* get() const { return node; }
};

inline std::string printed(const VrmlNode& n, int indent = 0) {
  std::ostringstream s;
  n.printNode(s, indent);
  return s.str();
}

inline std::string valueText(const VrmlField* v) {
  if (!v) return "null";
  std::ostringstream s;
  v->printValue(s, 0);
  return s.str();
}

// One log shared by every probe: "name.render", "name.addToScene".
std::vector<std::string>& probeLog();

// A child node of type "Probe" (no fields) that logs its renders and keeps
// what its walks hand it.
class ProbeNode : public VrmlNodeChild {
public:
  explicit ProbeNode(const char* name) : name_(name) {}
  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override { return new ProbeNode(*this); }
  void render(Viewer* viewer, VrmlRenderState state) override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  void accumTrans(VrmlNode* transform) override { transform_ = transform; ++accumTransCalls; }
  VrmlNode* enclosingTransform() const override { return transform_; }
  // Unbounded (the base volume) until a sphere is set.
  const VrmlBVolume* getBVolume() const override;
  void setSphere(float x, float y, float z, float radius);

  int addToSceneCalls = 0;
  int accumTransCalls = 0;
  std::string lastRelativeUrl;
  // The modelview of the last render (identity when it had none).
  double lastModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
  std::string name_;
  VrmlNode* transform_ = nullptr;
  bool bounded_ = false;
  VrmlBSphere sphere_;
};

// A PROTO type named name whose body is the one node (which the type then
// holds); the caller releases the type.
VrmlNodeTypeDecl* protoTypeAround(const char* name, VrmlNode* body);

// Points the node core's built-in list at this library's classes. Idempotent.
void installNodeLibrary();

#endif
