#ifndef LM_VRML_NODES_VRMLNODESHAPE_H
#define LM_VRML_NODES_VRMLNODESHAPE_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// One geometry with one appearance.
//
// Type "Shape". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeShape : public VrmlNodeChild {
public:
  explicit VrmlNodeShape(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeShape(const VrmlNodeShape& other) = default;
  ~VrmlNodeShape() override;

  // The shared "Shape" descriptor for a null t, made on the first call;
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
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFNode& appearance() const noexcept { return appearance_; }
  const VrmlSFNode& geometry() const noexcept { return geometry_; }

private:
  VrmlSFNode appearance_;
  VrmlSFNode geometry_;
};

#endif
