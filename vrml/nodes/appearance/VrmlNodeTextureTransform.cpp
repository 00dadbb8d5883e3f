/*
 * Passes its four fields to the viewer as the transform of texture coordinates. It keeps no viewer
 * object, so every render with a viewer sends the values again.
 */
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

// Scale 1 by 1 leaves the coordinates their size when the field is not written.
VrmlNodeTextureTransform::VrmlNodeTextureTransform(VrmlScene* scene)
    : VrmlNodeClass(scene), scale_(1.0f, 1.0f) {}

const VrmlFieldTable& VrmlNodeTextureTransform::fieldTable() {
  using S = VrmlNodeTextureTransform;
  static const VrmlFieldTable table("TextureTransform", {
      vrmlExposedField<&S::center_>("center"),
      vrmlExposedField<&S::rotation_>("rotation"),
      vrmlExposedField<&S::scale_>("scale"),
      vrmlExposedField<&S::translation_>("translation"),
  });
  return table;
}

void VrmlNodeTextureTransform::render(Viewer* viewer, VrmlRenderState) {
  if (viewer) viewer->applyTextureTransform(center_.get(), rotation_.get(), scale_.get(), translation_.get());
  setChangedFlag(false);
}
