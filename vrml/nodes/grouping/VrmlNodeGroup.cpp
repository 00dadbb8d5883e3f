#include "vrml/nodes/grouping/VrmlNodeGroup.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"
#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"
#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"
#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <cstring>
#include <vector>

namespace {

// Groups ask the viewer to keep their objects: they replay them while
// unchanged.
constexpr int kRetainGroupObject = 1;

// An enabled pointing-device sensor makes its group a pick target.
bool isEnabledPointerSensor(VrmlNode* n) {
  if (VrmlNodeTouchSensor* s = nodeAsTouchSensor(n)) return s->enabled().get();
  if (VrmlNodePlaneSensor* s = nodeAsPlaneSensor(n)) return s->enabled().get();
  if (VrmlNodeCylinderSensor* s = nodeAsCylinderSensor(n)) return s->enabled().get();
  if (VrmlNodeSphereSensor* s = nodeAsSphereSensor(n)) return s->enabled().get();
  return false;
}

// Lights and pointing-device sensors are handled in the first pass (or, for
// point and spot lights, by the world before the root renders).
bool isLightOrPointerSensor(VrmlNode* n) {
  return nodeAsLight(n) || nodeAsPlaneSensor(n) || nodeAsCylinderSensor(n) || nodeAsSphereSensor(n) ||
         nodeAsTouchSensor(n);
}

}  // namespace

VrmlNodeGroup::VrmlNodeGroup(VrmlScene* scene) : VrmlNodeClass(scene), bboxSize_(-1.0f, -1.0f, -1.0f) {
  markBoundsDirty(true);
}

VrmlNodeGroup::~VrmlNodeGroup() {
  // A Transform is the enclosing transform of its children; a child held
  // elsewhere (a script, the host) would otherwise keep a pointer to it and
  // read its frame after its end.
  for (int i = 0; i < children_.size(); ++i) {
    VrmlNode* child = children_.element(i);
    if (child && child->enclosingTransform() == this) child->accumTrans(enclosingTransform_);
  }
}

const VrmlFieldTable& VrmlNodeGroup::fieldTable() {
  using S = VrmlNodeGroup;
  static const VrmlFieldTable table = VrmlFieldTable("Group", {
      vrmlEventIn("addChildren", VrmlField::MFNODE),
      vrmlEventIn("removeChildren", VrmlField::MFNODE),
      vrmlExposedField<&S::children_>("children"),
      vrmlField<&S::bboxCenter_>("bboxCenter"),
      vrmlField<&S::bboxSize_>("bboxSize", VrmlSFVec3f(-1.0f, -1.0f, -1.0f)),
  }).reachedByFieldName();
  return table;
}

// ---- VrmlNode ----

void VrmlNodeGroup::setOwnerProto(VrmlNodeProto* proto) {
  // The group records the instance too: its own eventOuts (a Transform's
  // translation_changed) leave the instance through IS only then.
  VrmlNode::setOwnerProto(proto);
  vrmlSetOwnerProtoIn({&children_}, proto);
}

void VrmlNodeGroup::copyChildNodes(VrmlDefScope* scope) {
  vrmlCopyChildNodesIn({&children_}, scope);
  markBoundsDirty(true);
}

void VrmlNodeGroup::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  const char* stored = relativeUrl_.get();
  if (!relativeUrl || !stored || std::strcmp(relativeUrl, stored) != 0) relativeUrl_.setValue(relativeUrl);
  vrmlAddToSceneIn({&children_}, scene, relativeUrl_.get());
}

bool VrmlNodeGroup::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&children_}); }

void VrmlNodeGroup::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&children_}, path, flags);
}

const VrmlBVolume* VrmlNodeGroup::getBVolume() const {
  if (boundsDirty()) rebuildBoundingSphere();
  return &bsphere_;
}

void VrmlNodeGroup::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&children_});
}

void VrmlNodeGroup::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!value || !eventInName) return;
  const bool add = std::strcmp(eventInName, "addChildren") == 0;
  if (add || std::strcmp(eventInName, "removeChildren") == 0) {
    if (value->typeCode() != VrmlField::MFNODE) {
      activeSystem->reportError("VrmlNodeGroup.%s %s eventIn invalid field type.\n", defName(), eventInName);
      return;
    }
    const auto& list = static_cast<const VrmlMFNode&>(*value);
    if (add)
      addChildren(list);
    else
      removeChildren(list);
    return;
  }
  VrmlNode::eventIn(time, eventInName, value);
}

void VrmlNodeGroup::assignField(const char* name, const VrmlField* value) {
  if (name && value && value->typeCode() == VrmlField::MFNODE && stripEventName(name) == "children") {
    const auto& list = static_cast<const VrmlMFNode&>(*value);
    std::vector<VrmlNode*> kept;
    bool refused = false;
    for (int i = 0; i < list.size(); ++i) {
      VrmlNode* n = list.element(i);
      if (n && wouldContainSelf(n)) {
        activeSystem->reportError("VrmlNodeGroup.%s children: a node that is or contains the group is skipped.\n",
                                  defName());
        refused = true;
        continue;
      }
      kept.push_back(n);
    }
    if (refused) {
      const VrmlMFNode accepted(int(kept.size()), kept.data());
      VrmlNode::assignField(name, &accepted);
      return;
    }
  }
  VrmlNode::assignField(name, value);
}

void VrmlNodeGroup::fieldChanged(const char* name, const VrmlField*) {
  markBoundsDirty(true);
  // New children join the world as addChildren's do: their sensors tick,
  // their scripts start, their Inlines load.
  // (The cheap test first: transforms take a stream of translation events.)
  if (scene() && name && std::strstr(name, "children") && stripEventName(name) == "children") {
    const VrmlMFNode list(children_);
    VrmlNode* transform = childTransform();
    for (int i = 0; i < list.size(); ++i) {
      if (VrmlNode* n = list.element(i)) {
        n->addToScene(scene(), n->baseBelow(relativeUrl_.get()));
        n->accumTrans(transform);
      }
    }
  }
}

void VrmlNodeGroup::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer || !passesCull(viewer, state)) return;
  renderChildren(viewer, state);
}

void VrmlNodeGroup::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&children_}, transform);
}

VrmlNode* VrmlNodeGroup::enclosingTransform() const { return enclosingTransform_; }

// ---- Group ----

bool VrmlNodeGroup::passesCull(Viewer* viewer, VrmlRenderState& state) const {
  if (state.cullFlag() == VrmlRenderState::kCullInside) return true;
  const auto* sphere = dynamic_cast<const VrmlBSphere*>(getBVolume());
  if (!sphere) return true;
  VrmlBSphere moved(*sphere);
  if (state.modelview()) moved.applyMatrix(state.modelview());
  const int result = viewer->cullTest(&moved);
  if (state.drawBSpheres()) viewer->drawBoundingSphere(sphere, result);
  if (result == VrmlRenderState::kCullOutside) return false;
  if (result == VrmlRenderState::kCullInside) state.setCullFlag(VrmlRenderState::kCullInside);
  return true;
}

void VrmlNodeGroup::renderChildren(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  const VrmlScene* world = scene();
  if (const int kept = viewerObject_.replayable(viewer, world, isChanged())) {
    viewer->drawObject(kept);
  } else if (children_.size() > 0) {
    viewerObject_.keep(viewer->beginGroup(defName(), kRetainGroupObject), world);
    // By index, re-reading the size: a child's render may change the list.
    int sensors = 0;
    for (int i = 0; i < children_.size(); ++i) {
      VrmlNode* child = children_.element(i);
      if (!child) continue;
      if (nodeAsLight(child) && !nodeAsPointLight(child) && !nodeAsSpotLight(child)) {
        // A DirectionalLight lights its siblings: it goes first.
        child->render(viewer, state);
      } else if (isEnabledPointerSensor(child) && ++sensors == 1) {
        // Everything the group draws from here on is picked as the group.
        viewer->registerPickTarget(this);
      }
    }
    for (int i = 0; i < children_.size(); ++i) {
      VrmlNode* child = children_.element(i);
      if (child && !isLightOrPointerSensor(child)) child->render(viewer, state);
    }
    if (sensors > 0) viewer->registerPickTarget(nullptr);
    viewer->endGroup();
  }
  setChangedFlag(false);
}

void VrmlNodeGroup::dispatchPointerEvent(double time, bool isOver, bool isActive, const double point[3]) {
  // A copy: a sensor's events may change the children.
  const VrmlMFNode children(children_);
  for (int i = 0; i < children.size(); ++i) {
    VrmlNode* child = children.element(i);
    if (VrmlNodeTouchSensor* s = nodeAsTouchSensor(child)) {
      if (!s->enabled().get()) continue;
      s->handlePointerEvent(time, isOver, isActive, point);
      return;
    }
    if (VrmlNodePlaneSensor* s = nodeAsPlaneSensor(child)) {
      if (!s->enabled().get()) continue;
      s->handlePointerEvent(time, isActive, point);
      return;
    }
    if (VrmlNodeCylinderSensor* s = nodeAsCylinderSensor(child)) {
      if (!s->enabled().get()) continue;
      s->handlePointerEvent(time, isActive, point);
      return;
    }
    if (VrmlNodeSphereSensor* s = nodeAsSphereSensor(child)) {
      if (!s->enabled().get()) continue;
      s->handlePointerEvent(time, isActive, point);
      return;
    }
  }
}

void VrmlNodeGroup::rebuildBoundingSphere() const {
  bsphere_.reset();
  for (int i = 0; i < children_.size(); ++i) {
    const VrmlNode* child = children_.element(i);
    if (!child) continue;
    if (const VrmlBVolume* v = child->getBVolume()) bsphere_.extend(*v);
  }
  clearBoundsDirty();
}

VrmlNode* VrmlNodeGroup::childTransform() const { return enclosingTransform_; }

void VrmlNodeGroup::addChildren(const VrmlMFNode& nodes) {
  // A copy: the list may be the group's own children or live in a node
  // that a call below releases; the copy keeps every listed node alive.
  const VrmlMFNode list(nodes);
  const int before = children_.size();
  VrmlNode* transform = childTransform();
  for (int i = 0; i < list.size(); ++i) {
    VrmlNode* n = list.element(i);
    if (!n) continue;
    if (wouldContainSelf(n)) {
      activeSystem->reportError("VrmlNodeGroup.%s addChildren: a node that is or contains the group is skipped.\n",
                                defName());
      continue;
    }
    children_.append(n);
    n->addToScene(scene(), n->baseBelow(relativeUrl_.get()));
    n->accumTrans(transform);
  }
  if (children_.size() != before) {
    markChanged();
    markBoundsDirty(true);
  }
}

void VrmlNodeGroup::removeChildren(const VrmlMFNode& nodes) {
  const VrmlMFNode list(nodes);
  const int before = children_.size();
  for (int i = 0; i < list.size(); ++i)
    if (VrmlNode* n = list.element(i)) children_.remove(n);
  if (children_.size() != before) {
    markChanged();
    markBoundsDirty(true);
  }
}

void VrmlNodeGroup::removeAllChildren() {
  for (int n = children_.size(); n > 0; --n) children_.resize(n - 1);
  markChanged();
  markBoundsDirty(true);
}

bool VrmlNodeGroup::wouldContainSelf(const VrmlNode* node) const { return vrmlNodeReaches(node, this); }
