#ifndef LM_VRML_NODES_VRMLNODETEXTURETRANSFORM_H
#define LM_VRML_NODES_VRMLNODETEXTURETRANSFORM_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A 2-D transform of a Shape's texture coordinates.
//
// Type "TextureTransform". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeTextureTransform : public VrmlNode {
public:
  explicit VrmlNodeTextureTransform(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeTextureTransform(const VrmlNodeTextureTransform& other) = default;
  ~VrmlNodeTextureTransform() override;

  // The shared "TextureTransform" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFVec2f& center() const noexcept { return center_; }
  const VrmlSFFloat& rotation() const noexcept { return rotation_; }
  const VrmlSFVec2f& scale() const noexcept { return scale_; }
  const VrmlSFVec2f& translation() const noexcept { return translation_; }

private:
  VrmlSFVec2f center_;
  VrmlSFFloat rotation_;
  VrmlSFVec2f scale_;
  VrmlSFVec2f translation_;
};

#endif
