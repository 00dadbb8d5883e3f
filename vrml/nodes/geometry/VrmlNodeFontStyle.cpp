/*
 * Gives a FontStyle node its starting values and the table that ties each VRML field name to the
 * member holding it. The table is built on the first call and shared by every instance, while the
 * values belong to each node.
 */
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"

VrmlNodeFontStyle::VrmlNodeFontStyle(VrmlScene* scene)
    : VrmlNodeClass(scene), family_("SERIF"), horizontal_(true), justify_("BEGIN"), leftToRight_(true), size_(1.0f), spacing_(1.0f), style_("PLAIN"), topToBottom_(true) {}

const VrmlFieldTable& VrmlNodeFontStyle::fieldTable() {
  using S = VrmlNodeFontStyle;
  // The entries carry no default of their own here; the starting values stand in the constructor.
  static const VrmlFieldTable table("FontStyle", {
      vrmlField<&S::family_>("family"),
      vrmlField<&S::horizontal_>("horizontal"),
      vrmlField<&S::justify_>("justify"),
      vrmlField<&S::language_>("language"),
      vrmlField<&S::leftToRight_>("leftToRight"),
      vrmlField<&S::size_>("size"),
      vrmlField<&S::spacing_>("spacing"),
      vrmlField<&S::style_>("style"),
      vrmlField<&S::topToBottom_>("topToBottom"),
  });
  return table;
}
