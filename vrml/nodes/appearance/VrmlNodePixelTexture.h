#ifndef LM_VRML_NODES_VRMLNODEPIXELTEXTURE_H
#define LM_VRML_NODES_VRMLNODEPIXELTEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A texture whose pixels are written in the node itself.
//
// Type "PixelTexture".
class VrmlNodePixelTexture : public VrmlNodeClass<VrmlNodePixelTexture, VrmlNodeTexture> {
public:
  explicit VrmlNodePixelTexture(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The image's, 0 while it has no pixels.
  int componentCount() const override;

  // The field values.
  const VrmlSFImage& image() const noexcept { return image_; }
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }

private:
  VrmlSFImage image_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
};

#endif
