#ifndef LM_VRML_NODES_VRMLNODEFONTSTYLE_H
#define LM_VRML_NODES_VRMLNODEFONTSTYLE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The font of a Text node: family, style, size, spacing and layout.
//
// Type "FontStyle". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeFontStyle : public VrmlNode {
public:
  explicit VrmlNodeFontStyle(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeFontStyle(const VrmlNodeFontStyle& other) = default;
  ~VrmlNodeFontStyle() override;

  // The shared "FontStyle" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFString& family() const noexcept { return family_; }
  const VrmlSFBool& horizontal() const noexcept { return horizontal_; }
  const VrmlMFString& justify() const noexcept { return justify_; }
  const VrmlSFString& language() const noexcept { return language_; }
  const VrmlSFBool& leftToRight() const noexcept { return leftToRight_; }
  const VrmlSFFloat& size() const noexcept { return size_; }
  const VrmlSFFloat& spacing() const noexcept { return spacing_; }
  const VrmlSFString& style() const noexcept { return style_; }
  const VrmlSFBool& topToBottom() const noexcept { return topToBottom_; }

private:
  VrmlMFString family_;
  VrmlSFBool horizontal_;
  VrmlMFString justify_;
  VrmlSFString language_;
  VrmlSFBool leftToRight_;
  VrmlSFFloat size_;
  VrmlSFFloat spacing_;
  VrmlSFString style_;
  VrmlSFBool topToBottom_;
};

#endif
