#ifndef LM_VRML_NODES_VRMLNODEGROUP_H
#define LM_VRML_NODES_VRMLNODEGROUP_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/scene/VrmlViewerObject.h"

class Viewer;
class VrmlDefScope;
class VrmlRenderState;
class VrmlScene;

// The VRML97 Group node, and the base of Anchor, Billboard, Collision,
// Inline and Transform: a list of child nodes that it hands the world, the
// enclosing transform and the PROTO owner down to, renders in a fixed order
// and keeps a bounding sphere around.
//
// Type "Group". Fields are reached through fieldByName ("children",
// "bboxCenter", "bboxSize"): a value of another type is ignored without a
// message, and every accepted assignment marks the group changed and its
// bounds dirty.
//
// A group never holds itself, directly or below its children: a node that
// is, or contains, the group is refused wherever children arrive (the
// addChildren eventIn and call, and assignments of children), with an error
// message. Such a cycle would make every walk over the children endless.
class VrmlNodeGroup : public VrmlNodeClass<VrmlNodeGroup, VrmlNodeChild> {
public:
  explicit VrmlNodeGroup(VrmlScene* scene = nullptr);
  // Every field value and the state: the children are shared (referenced),
  // the display object and the sphere copied.
  VrmlNodeGroup(const VrmlNodeGroup& other) = default;
  // Releases the children. The display object is not given back: the group
  // has no viewer to give it to. Children that live on elsewhere and took
  // this group as their enclosing transform take its own instead.
  ~VrmlNodeGroup() override;

  // Also the base part of the derived grouping nodes' interfaces.
  static const VrmlFieldTable& fieldTable();

  // ---- VrmlNode ----
  void setOwnerProto(VrmlNodeProto* proto) override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  // The union of the children's volumes, rebuilt first when dirty.
  const VrmlBVolume* getBVolume() const override;
  void clearVisited() override;
  // addChildren and removeChildren (an MFNode each; another type gives
  // "VrmlNodeGroup.%s %s eventIn invalid field type.\n"); a null value is
  // ignored; every other name goes to the base.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  // The generic assignment; children that are or contain the group are
  // left out of an assigned list (with the error message).
  void assignField(const char* name, const VrmlField* value) override;
  // Marks the bounds dirty, whatever the field.
  void fieldChanged(const char* name, const VrmlField* value) override;
  // Culls against the viewer's view volume when the state asks for it, then
  // renderChildren.
  void render(Viewer* viewer, VrmlRenderState state) override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // ---- Group ----
  // Draws the children inside one grouping level of the viewer: first the
  // DirectionalLights (so that they light their siblings) and the enabled
  // pointing-device sensors (which make the group a pick target), then every
  // other child. An unchanged group replays its display object instead.
  virtual void renderChildren(Viewer* viewer, VrmlRenderState state);
  // Makes the sphere the union of the children's volumes.
  virtual void rebuildBoundingSphere() const;
  // The enclosing transform that children given to addChildren receive:
  // the group's own for a Group; a Transform or Billboard is the enclosing
  // transform of its children itself, as its accumTrans walk has it.
  virtual VrmlNode* childTransform() const;

  // Appends each listed node that is not a child yet (null entries skipped)
  // and gives every listed node the group's world, relative URL and
  // enclosing transform, also one that was a child already. A node that is,
  // or contains, the group is skipped with an error message. When the list
  // of children grew, the group is marked changed and its bounds dirty.
  void addChildren(const VrmlMFNode& nodes);
  // Removes the first occurrence of each listed node; marks the group
  // changed and its bounds dirty when the list shrank.
  void removeChildren(const VrmlMFNode& nodes);
  // Removes every child, last to first; always marks the group changed and
  // its bounds dirty.
  void removeAllChildren();

  // A pointer event on the group's geometry (the world's pointer dispatch
  // calls it for the pick target under the pointer): handed to the first
  // enabled pointing-device sensor among the children, in order (a
  // TouchSensor, PlaneSensor, CylinderSensor or SphereSensor, each also as a
  // PROTO instance's first node); point is in world coordinates. Nothing
  // when there is none.
  void dispatchPointerEvent(double time, bool isOver, bool isActive, const double point[3]);

  const VrmlMFNode& children() const noexcept { return children_; }
  const VrmlSFVec3f& bboxCenter() const noexcept { return bboxCenter_; }
  const VrmlSFVec3f& bboxSize() const noexcept { return bboxSize_; }
  // The URL the children resolve relative URLs against (null: none yet).
  const char* relativeUrl() const noexcept { return relativeUrl_.get(); }
  // The id the viewer answered for the group's last beginGroup (0: none).
  int displayObject() const noexcept { return viewerObject_.kept(); }

protected:
  void setEnclosingTransform(VrmlNode* transform) noexcept { enclosingTransform_ = transform; }
  // The sphere the group keeps; the derived classes rebuild it in place.
  VrmlBSphere& boundingSphere() const noexcept { return bsphere_; }
  // Whether node is this group or holds it somewhere below.
  bool wouldContainSelf(const VrmlNode* node) const;
  // The cull test of render, with the node's own volume: false when it lies
  // wholly outside the view; one wholly inside tells its descendants (in
  // state) to skip the test.
  bool passesCull(Viewer* viewer, VrmlRenderState& state) const;

private:

  VrmlSFVec3f bboxCenter_;
  VrmlSFVec3f bboxSize_;
  VrmlMFNode children_;
  VrmlSFString relativeUrl_;
  VrmlNode* enclosingTransform_ = nullptr;  // not referenced
  VrmlViewerObject viewerObject_;
  mutable VrmlBSphere bsphere_;
};

#endif
