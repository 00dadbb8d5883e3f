#ifndef LM_VRML_NODES_VRMLNODEWORLDINFO_H
#define LM_VRML_NODES_VRMLNODEWORLDINFO_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A world's title and notes.
//
// Type "WorldInfo". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeWorldInfo : public VrmlNodeChild {
public:
  explicit VrmlNodeWorldInfo(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeWorldInfo(const VrmlNodeWorldInfo& other) = default;
  ~VrmlNodeWorldInfo() override;

  // The shared "WorldInfo" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFString& info() const noexcept { return info_; }
  const VrmlSFString& title() const noexcept { return title_; }

private:
  VrmlMFString info_;
  VrmlSFString title_;
};

#endif
