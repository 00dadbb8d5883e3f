#include "vrml/nodes/geometry/VrmlNodeBox.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

#include <cmath>

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene)
    : VrmlNodeClass(scene), size_(2.0f, 2.0f, 2.0f) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeBox::fieldTable() {
  using S = VrmlNodeBox;
  static const VrmlFieldTable table = VrmlFieldTable("Box", {
      vrmlField<&S::size_>("size"),
  }).boundsDirtyAfterAssign();
  return table;
}

int VrmlNodeBox::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  return viewer->makeBox(size_.x(), size_.y(), size_.z());
}

const VrmlBVolume* VrmlNodeBox::getBVolume() const {
  // Computed afresh each time: a host write of the size changes the field
  // without marking the bounds dirty.
  const float x = size_.x() / 2, y = size_.y() / 2, z = size_.z() / 2;
  clearBoundsDirty();
  return sphereAboutOrigin(boundingSphere_, std::sqrt(x * x + y * y + z * z));
}
