#ifndef LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H
#define LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A texture read from an image file named by URL.
//
// Type "ImageTexture".
class VrmlNodeImageTexture : public VrmlNodeClass<VrmlNodeImageTexture, VrmlNodeTexture> {
public:
  explicit VrmlNodeImageTexture(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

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
