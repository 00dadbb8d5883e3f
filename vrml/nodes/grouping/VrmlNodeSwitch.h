#ifndef LM_VRML_NODES_VRMLNODESWITCH_H
#define LM_VRML_NODES_VRMLNODESWITCH_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// Shows the one child whichChoice names (none for -1 or any index outside
// the list).
//
// Type "Switch". Every assignment by name marks the bounds dirty. Only the
// child on show counts for isChanged and the bounds; change propagation and
// the other walks go over every choice.
class VrmlNodeSwitch : public VrmlNodeClass<VrmlNodeSwitch, VrmlNodeChild> {
public:
  explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  bool isChanged() const override;
  // Renders the chosen child, if any.
  void render(Viewer* viewer, VrmlRenderState state) override;
  // The chosen child's volume (empty with none), rebuilt when dirty.
  const VrmlBVolume* getBVolume() const override;
  void setOwnerProto(VrmlNodeProto* proto) override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  virtual void rebuildBoundingSphere() const;

  // The field values.
  const VrmlMFNode& choice() const noexcept { return choice_; }
  const VrmlSFInt32& whichChoice() const noexcept { return whichChoice_; }

private:
  // The child whichChoice names, or null.
  VrmlNode* chosen() const noexcept;

  VrmlMFNode choice_;
  VrmlSFInt32 whichChoice_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
  mutable VrmlBSphere boundingSphere_;
};

#endif
