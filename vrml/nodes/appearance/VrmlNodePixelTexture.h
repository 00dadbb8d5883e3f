#ifndef LM_VRML_NODES_VRMLNODEPIXELTEXTURE_H
#define LM_VRML_NODES_VRMLNODEPIXELTEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A texture whose pixels are written in the node itself.
//
// Pixels beyond the viewer's texture limit are scaled in a private copy for
// the texture object: the image field always keeps the pixels as written.
//
// Type "PixelTexture".
class VrmlNodePixelTexture : public VrmlNodeClass<VrmlNodePixelTexture, VrmlNodeTexture> {
public:
  explicit VrmlNodePixelTexture(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Binds the kept texture object, or (after a change, which drops it)
  // makes one from the fitted image. An image without pixels shows none.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The image's, 0 and null while it has no pixels.
  int componentCount() const override;
  int width() const override;
  int height() const override;
  int frameCount() const override { return 0; }
  const unsigned char* pixelData() const override;

  // The field values.
  const VrmlSFImage& image() const noexcept { return image_; }
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }

private:
  bool hasPixels() const noexcept;

  VrmlSFImage image_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
};

#endif
