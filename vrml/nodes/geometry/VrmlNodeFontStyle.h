/*
 * Keeps the nine layout and font values of a FontStyle node and does no work with them. The
 * constructor sets the starting values, fieldTable pairs each member with its field name, and the
 * getters let other code read them without copying.
 */
#ifndef LM_VRML_NODES_VRMLNODEFONTSTYLE_H
#define LM_VRML_NODES_VRMLNODEFONTSTYLE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The font of a Text node: family, style, size, spacing and layout.
//
// Type "FontStyle".
class VrmlNodeFontStyle : public VrmlNodeClass<VrmlNodeFontStyle, VrmlNode> {
public:
  explicit VrmlNodeFontStyle(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlMFString& family() const noexcept { return family_; }
  // The getters answer references into the node, so a caller must not keep one longer than the
  // node lives.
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
  // The one member the constructor does not set: it starts with VrmlSFString's own default.
  VrmlSFString language_;
  VrmlSFBool leftToRight_;
  VrmlSFFloat size_;
  VrmlSFFloat spacing_;
  VrmlSFString style_;
  VrmlSFBool topToBottom_;
};

#endif
