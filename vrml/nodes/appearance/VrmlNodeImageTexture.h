#ifndef LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H
#define LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H

#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A texture read from an image file named by URL.
//
// Type "ImageTexture". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeImageTexture : public VrmlNodeTexture {
public:
  explicit VrmlNodeImageTexture(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeImageTexture(const VrmlNodeImageTexture& other) = default;
  ~VrmlNodeImageTexture() override;

  // The shared "ImageTexture" descriptor for a null t, made on the first call;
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
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }

private:
  VrmlMFString url_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
};

#endif
