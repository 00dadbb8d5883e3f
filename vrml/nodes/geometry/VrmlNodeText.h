#ifndef LM_VRML_NODES_VRMLNODETEXT_H
#define LM_VRML_NODES_VRMLNODETEXT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// Lines of text in the font its FontStyle describes.
//
// Type "Text".
class VrmlNodeText : public VrmlNodeClass<VrmlNodeText, VrmlNodeGeometry> {
public:
  explicit VrmlNodeText(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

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
