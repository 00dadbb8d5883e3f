// A stand-in world for the viewer's tests: a few bindable nodes, the
// viewpoint list, bind stacks and the attached viewers, reached through the
// viewer's scene link the way the real world is.
//
// The viewer never looks inside a world or a node, it only hands the
// pointers back to its link; so a FakeScene and its FakeNodes pass as
// VrmlScene and node pointers here, and the link turns them back.
#ifndef LM_TESTS_VIEWER_CORE_FAKEWORLD_H
#define LM_TESTS_VIEWER_CORE_FAKEWORLD_H

#include "viewer/core/Viewer.h"
#include "viewer/core/ViewerSceneLink.h"
#include "vrml/math/Mat4d.h"

#include <algorithm>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

// One struct serves for every node type, and kind tells them apart. The first four kind values are
// also indices into FakeScene::stacks, so their order and the array size must stay in step. kOther
// has no stack, so such a node must not be passed to bind, unbind or top.
struct FakeNode {
  enum Kind { kViewpoint = 0, kNavigationInfo = 1, kBackground = 2, kFog = 3, kOther = 4 };
  Kind kind = kOther;
  std::string name;
  std::string description;
  Mat4d localToWorld;
  // Stored separately and not derived from localToWorld, so a test that changes one matrix by hand
  // must change the other as well.
  Mat4d worldToLocal;
  double speed = 1.0;

  // The result is only a handle: it carries the address of this FakeNode and must go back through
  // fakeOf before anything is read from it.
  VrmlNode* node() { return reinterpret_cast<VrmlNode*>(this); }
  VrmlNodeViewpoint* viewpoint() { return reinterpret_cast<VrmlNodeViewpoint*>(this); }
};

template <typename T>
FakeNode* fakeOf(T* p) {
  // Dropping const lets a const handle be compared with the non-const pointers kept in the scene's
  // lists. A null handle stays null.
  return reinterpret_cast<FakeNode*>(const_cast<std::remove_const_t<T>*>(p));
}
template <typename T>
const FakeNode& fakeOf(const T& r) {
  return reinterpret_cast<const FakeNode&>(r);
}

struct FakeScene {
  // Appending to a deque leaves references to its elements valid. The lists below, and the handles
  // given to viewers, hold addresses of these nodes, so a vector that reallocates would leave them
  // dangling.
  std::deque<FakeNode> nodes;         // stable addresses
  std::vector<FakeNode*> viewpoints;  // document order
  std::vector<FakeNode*> stacks[4];   // top at the back
  std::vector<Viewer*> viewers;
  Viewer* active = nullptr;
  std::vector<FakeNode*> setBinds;  // every set_bind TRUE sent through the link

  VrmlScene* handle() { return reinterpret_cast<VrmlScene*>(this); }

  // A Viewpoint whose frame is translated to position and turned by angle
  // about axis.
  FakeNode& addViewpoint(const std::string& name, const std::string& description,
                         const Vec3d& position = Vec3d(0, 0, 0), double angle = 0.0,
                         const Vec3d& axis = Vec3d(0, 1, 0)) {
    FakeNode& n = add(FakeNode::kViewpoint, name);
    n.description = description;
    // The turn acts first, then the move. With position (5, 0, 0) and a quarter turn about Y, the
    // local point (0, 0, -1) turns to (-1, 0, 0) and lands at (4, 0, 0).
    n.localToWorld = Mat4d().setTranslation(position) * Mat4d().setRotation(angle, axis);
    // The inverse undoes the two steps in reverse order: move back first, then turn back.
    n.worldToLocal = Mat4d().setRotation(-angle, axis) * Mat4d().setTranslation(position.negated());
    viewpoints.push_back(&n);
    return n;
  }

  FakeNode& add(FakeNode::Kind kind, const std::string& name) {
    nodes.emplace_back();
    FakeNode& n = nodes.back();
    n.kind = kind;
    n.name = name;
    return n;
  }

  FakeNode* top(FakeNode::Kind kind) const {
    const auto& s = stacks[kind];
    return s.empty() ? nullptr : s.back();
  }

  // The world's bind and unbind: stack change, then every viewer hears.
  void bind(FakeNode& n) {
    auto& s = stacks[n.kind];
    // Removing the node first keeps it on the stack at most once, so binding a lower node moves it
    // to the top: [A, B] becomes [B, A] after bind(A).
    s.erase(std::remove(s.begin(), s.end(), &n), s.end());
    s.push_back(&n);
    const std::vector<Viewer*> copy = viewers;  // a viewer may detach while told
    for (Viewer* v : copy) v->bindableNodeBound(n.node());
  }
  void unbind(FakeNode& n) {
    // Viewers are told after the removal, so one that asks for the bound node while being told
    // gets the new top, or null if the stack is now empty. They are told even if the node was not
    // on the stack.
    auto& s = stacks[n.kind];
    s.erase(std::remove(s.begin(), s.end(), &n), s.end());
    const std::vector<Viewer*> copy = viewers;
    for (Viewer* v : copy) v->bindableNodeUnbound(n.node());
  }
};

class FakeLink final : public ViewerSceneLink {
public:
  // Removes const so that the const queries and the changing calls share one way back to the
  // FakeScene.
  static FakeScene& of(const VrmlScene& s) {
    return const_cast<FakeScene&>(reinterpret_cast<const FakeScene&>(s));
  }

  void attachViewer(VrmlScene& scene, Viewer& viewer) override { of(scene).viewers.push_back(&viewer); }

  // As the world does: a departing active viewer hands over to the first
  // other one, which also takes the focus when the departing one had it.
  void detachViewer(VrmlScene& scene, Viewer& viewer) override {
    FakeScene& s = of(scene);
    if (s.active == &viewer) {
      Viewer* other = nullptr;
      // The departing viewer is still in the list at this point, so it has to be skipped. It is
      // erased only after the handover.
      for (Viewer* v : s.viewers) {
        if (v != &viewer) {
          other = v;
          break;
        }
      }
      if (other && Viewer::currentViewer() == &viewer) {
        other->activate();
      } else {
        // With no other viewer left this passes null, which clears the active viewer and sends no
        // bind.
        setActiveViewer(scene, other);
      }
    }
    s.viewers.erase(std::remove(s.viewers.begin(), s.viewers.end(), &viewer), s.viewers.end());
  }

  void setActiveViewer(VrmlScene& scene, Viewer* viewer) override {
    FakeScene& s = of(scene);
    // Setting the same viewer again does nothing, so no second set_bind reaches setBinds.
    if (s.active == viewer) return;
    // Stored before the bind is sent, because the bind calls back into the viewers, and they may
    // ask who is active.
    s.active = viewer;
    if (viewer && viewer->currentViewpoint()) sendSetBind(scene, viewer->currentViewpoint());
  }
  Viewer* activeViewer(const VrmlScene& scene) const override { return of(scene).active; }

  VrmlNodeViewpoint* boundViewpoint(const VrmlScene& scene) const override {
    return reinterpret_cast<VrmlNodeViewpoint*>(of(scene).top(FakeNode::kViewpoint));
  }
  VrmlNodeNavigationInfo* boundNavigationInfo(const VrmlScene& scene) const override {
    return reinterpret_cast<VrmlNodeNavigationInfo*>(of(scene).top(FakeNode::kNavigationInfo));
  }
  VrmlNodeBackground* boundBackground(const VrmlScene& scene) const override {
    return reinterpret_cast<VrmlNodeBackground*>(of(scene).top(FakeNode::kBackground));
  }
  VrmlNodeFog* boundFog(const VrmlScene& scene) const override {
    return reinterpret_cast<VrmlNodeFog*>(of(scene).top(FakeNode::kFog));
  }

  void sendSetBind(VrmlScene& scene, VrmlNodeViewpoint* viewpoint) override {
    FakeScene& s = of(scene);
    // A viewpoint outside the scene's list is dropped without being logged or bound. Binds made
    // directly with FakeScene::bind do not show up in setBinds either.
    if (indexOfViewpoint(scene, viewpoint) < 0) return;
    s.setBinds.push_back(fakeOf(viewpoint));
    s.bind(*fakeOf(viewpoint));
  }

  VrmlNodeViewpoint* viewpointAt(const VrmlScene& scene, int index) const override {
    const auto& v = of(scene).viewpoints;
    return index >= 0 && index < int(v.size()) ? v[index]->viewpoint() : nullptr;
  }
  int indexOfViewpoint(const VrmlScene& scene, const VrmlNodeViewpoint* viewpoint) const override {
    const auto& v = of(scene).viewpoints;
    const auto it = std::find(v.begin(), v.end(), fakeOf(viewpoint));
    return it == v.end() ? -1 : int(it - v.begin());
  }
  // Steps forward in document order and wraps: with three viewpoints, index 2 leads to (2 + 1) % 3
  // = 0. A null viewpoint starts at the first one, while one not in the list gives null.
  VrmlNodeViewpoint* viewpointAfter(const VrmlScene& scene, const VrmlNodeViewpoint* vp) const override {
    const int n = int(of(scene).viewpoints.size());
    if (n == 0) return nullptr;
    if (!vp) return viewpointAt(scene, 0);
    const int i = indexOfViewpoint(scene, vp);
    return i < 0 ? nullptr : viewpointAt(scene, (i + 1) % n);
  }
  VrmlNodeViewpoint* viewpointBefore(const VrmlScene& scene, const VrmlNodeViewpoint* vp) const override {
    const int n = int(of(scene).viewpoints.size());
    if (n == 0) return nullptr;
    if (!vp) return viewpointAt(scene, n - 1);
    const int i = indexOfViewpoint(scene, vp);
    // Adding n keeps the left operand from going negative, since -1 % n is negative in C++. With
    // three viewpoints, index 0 leads to (0 + 3 - 1) % 3 = 2.
    return i < 0 ? nullptr : viewpointAt(scene, (i + n - 1) % n);
  }
  // When several viewpoints share the text, the first in document order wins. The lookup by name
  // works the same way.
  VrmlNodeViewpoint* findViewpointByDescription(const VrmlScene& scene, const std::string& text) const override {
    for (FakeNode* n : of(scene).viewpoints) {
      if (n->description == text) return n->viewpoint();
    }
    return nullptr;
  }
  VrmlNodeViewpoint* findViewpointByName(const VrmlScene& scene, const std::string& text) const override {
    for (FakeNode* n : of(scene).viewpoints) {
      if (n->name == text) return n->viewpoint();
    }
    return nullptr;
  }

  VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode* node) const override {
    return reinterpret_cast<VrmlNodeViewpoint*>(ofKind(node, FakeNode::kViewpoint));
  }
  VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode* node) const override {
    return reinterpret_cast<VrmlNodeNavigationInfo*>(ofKind(node, FakeNode::kNavigationInfo));
  }
  VrmlNodeBackground* nodeAsBackground(VrmlNode* node) const override {
    return reinterpret_cast<VrmlNodeBackground*>(ofKind(node, FakeNode::kBackground));
  }
  VrmlNodeFog* nodeAsFog(VrmlNode* node) const override {
    return reinterpret_cast<VrmlNodeFog*>(ofKind(node, FakeNode::kFog));
  }

  Mat4d localToWorldMatrix(const VrmlNodeViewpoint& vp) const override { return fakeOf(vp).localToWorld; }
  Mat4d worldToLocalMatrix(const VrmlNodeViewpoint& vp) const override { return fakeOf(vp).worldToLocal; }
  std::string description(const VrmlNodeViewpoint& vp) const override { return fakeOf(vp).description; }
  std::string viewpointName(const VrmlNodeViewpoint& vp) const override { return fakeOf(vp).name; }
  std::string navigationInfoName(const VrmlNodeNavigationInfo& n) const override { return fakeOf(n).name; }
  std::string backgroundName(const VrmlNodeBackground& n) const override { return fakeOf(n).name; }
  std::string fogName(const VrmlNodeFog& n) const override { return fakeOf(n).name; }
  double navigationSpeed(const VrmlNodeNavigationInfo& n) const override { return fakeOf(n).speed; }

private:
  // Stands in for a checked downcast: it returns null for a null node or one of another kind, so
  // each nodeAs call accepts just its own kind.
  static FakeNode* ofKind(VrmlNode* node, FakeNode::Kind kind) {
    FakeNode* n = fakeOf(node);
    return n && n->kind == kind ? n : nullptr;
  }
};

#endif  // LM_TESTS_VIEWER_CORE_FAKEWORLD_H
