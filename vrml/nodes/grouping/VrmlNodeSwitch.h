#ifndef LM_VRML_NODES_VRMLNODESWITCH_H
#define LM_VRML_NODES_VRMLNODESWITCH_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Shows the one child whichChoice names (none for -1 or any index outside
// the list).
//
// Type "Switch". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeSwitch : public VrmlNodeChild {
public:
  explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeSwitch(const VrmlNodeSwitch& other) = default;
  ~VrmlNodeSwitch() override;

  // The shared "Switch" descriptor for a null t, made on the first call;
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
  const VrmlMFNode& choice() const noexcept { return choice_; }
  const VrmlSFInt32& whichChoice() const noexcept { return whichChoice_; }

private:
  VrmlMFNode choice_;
  VrmlSFInt32 whichChoice_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif
