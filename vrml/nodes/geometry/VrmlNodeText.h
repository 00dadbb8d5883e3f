#ifndef LM_VRML_NODES_VRMLNODETEXT_H
#define LM_VRML_NODES_VRMLNODETEXT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// Lines of text in the font its FontStyle describes.
//
// Type "Text". Of the FontStyle it uses family, style, justify, size and
// spacing; its own length and maxExtent and the FontStyle's layout fields
// (horizontal, leftToRight, topToBottom, language) are kept and written but
// not drawn.
class VrmlNodeText : public VrmlNodeClass<VrmlNodeText, VrmlNodeGeometry> {
public:
  explicit VrmlNodeText(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeText; 0 while string never held a text (a
  // list emptied later is drawn, as no lines). Names are matched exactly:
  // family "SANS" and "TYPEWRITER" (the last one listed wins, else serif);
  // style "BOLD", "ITALIC", "BOLDITALIC" (else plain); the first two justify
  // entries "END" or "MIDDLE" (else begin). Clears the FontStyle's changed
  // flag.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;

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
