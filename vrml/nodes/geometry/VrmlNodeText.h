#ifndef LM_VRML_NODES_VRMLNODETEXT_H
#define LM_VRML_NODES_VRMLNODETEXT_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Lines of text in the font its FontStyle describes.
//
// Type "Text". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeText : public VrmlNodeGeometry {
public:
  explicit VrmlNodeText(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeText(const VrmlNodeText& other) = default;
  ~VrmlNodeText() override;

  // The shared "Text" descriptor for a null t, made on the first call;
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
  const VrmlMFString& string() const noexcept { return string_; }
  const VrmlSFNode& fontStyle() const noexcept { return fontStyle_; }
  const VrmlMFFloat& length() const noexcept { return length_; }
  const VrmlSFFloat& maxExtent() const noexcept { return maxExtent_; }

private:
  VrmlMFString string_;
  VrmlSFNode fontStyle_;
  VrmlMFFloat length_;
  VrmlSFFloat maxExtent_;
};

#endif
