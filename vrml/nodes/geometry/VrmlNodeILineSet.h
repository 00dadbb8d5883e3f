#ifndef LM_VRML_NODES_VRMLNODEILINESET_H
#define LM_VRML_NODES_VRMLNODEILINESET_H

#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Polylines over the points of a Coordinate, with optional colours.
//
// Type "IndexedLineSet". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeILineSet : public VrmlNodeIndexedSet {
public:
  explicit VrmlNodeILineSet(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeILineSet(const VrmlNodeILineSet& other) = default;
  ~VrmlNodeILineSet() override;

  // The shared "IndexedLineSet" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void copyChildNodes(VrmlDefScope* scope) override;

private:
};

#endif
