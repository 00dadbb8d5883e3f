#ifndef LM_VRML_NODES_VRMLNODEINLINE_H
#define LM_VRML_NODES_VRMLNODEINLINE_H

#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A Group whose children come from the VRML97 file its url names; it is
// written back as that reference, not as its content.
//
// Type "Inline". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeInline : public VrmlNodeGroup {
public:
  explicit VrmlNodeInline(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeInline(const VrmlNodeInline& other) = default;
  ~VrmlNodeInline() override;

  // The shared "Inline" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFString& url() const noexcept { return url_; }

private:
  VrmlMFString url_;
};

#endif
