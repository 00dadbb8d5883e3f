#include "vrml/nodes/geometry/VrmlNodeText.h"

#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"

VrmlNodeText::VrmlNodeText(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeText::fieldTable() {
  using S = VrmlNodeText;
  static const VrmlFieldTable table = VrmlFieldTable("Text", {
      vrmlExposedField<&S::string_>("string"),
      vrmlExposedField<&S::fontStyle_>("fontStyle", vrmlNodeKind<VrmlNodeFontStyle>("FontStyle")),
      vrmlExposedField<&S::length_>("length"),
      vrmlExposedField<&S::maxExtent_>("maxExtent"),
  }).walksNodeFields();
  return table;
}
