#ifndef LM_VRML_NODES_VRMLNODEANCHOR_H
#define LM_VRML_NODES_VRMLNODEANCHOR_H

#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A Group whose children are a link: picking them follows the url, to a
// Viewpoint of this world or to another world.
//
// Type "Anchor". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeAnchor : public VrmlNodeGroup {
public:
  explicit VrmlNodeAnchor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeAnchor(const VrmlNodeAnchor& other) = default;
  ~VrmlNodeAnchor() override;

  // The shared "Anchor" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlMFString& parameter() const noexcept { return parameter_; }
  const VrmlMFString& url() const noexcept { return url_; }

private:
  VrmlSFString description_;
  VrmlMFString parameter_;
  VrmlMFString url_;
};

#endif
