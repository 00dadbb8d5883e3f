#ifndef LM_VRML_NODES_VRMLNODELOD_H
#define LM_VRML_NODES_VRMLNODELOD_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Levels of detail: shows one of its levels, chosen by the viewer's
// distance from its centre.
//
// Type "LOD". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeLOD : public VrmlNodeChild {
public:
  explicit VrmlNodeLOD(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeLOD(const VrmlNodeLOD& other) = default;
  ~VrmlNodeLOD() override;

  // The shared "LOD" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFNode& level() const noexcept { return level_; }
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlMFFloat& range() const noexcept { return range_; }

private:
  VrmlMFNode level_;
  VrmlSFVec3f center_;
  VrmlMFFloat range_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif
