#ifndef LM_VRML_NODES_VRMLNODEBACKGROUND_H
#define LM_VRML_NODES_VRMLNODEBACKGROUND_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/bindable/VrmlNodeBindable.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlScene;

// The sky and ground colour bands and the panorama of the world.
//
// Type "Background".
class VrmlNodeBackground : public VrmlNodeClass<VrmlNodeBackground, VrmlNodeBindable> {
public:
  // Made for a world, the node joins its registry at once.
  explicit VrmlNodeBackground(VrmlScene* scene = nullptr);
  VrmlNodeBackground(const VrmlNodeBackground&) = default;
  // Leaves its world's registry and bind stack.
  ~VrmlNodeBackground() override;

  VrmlBindableKind bindableKind() const override;

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlMFFloat& groundAngle() const noexcept { return groundAngle_; }
  const VrmlMFColor& groundColor() const noexcept { return groundColor_; }
  const VrmlMFString& backUrl() const noexcept { return backUrl_; }
  const VrmlMFString& bottomUrl() const noexcept { return bottomUrl_; }
  const VrmlMFString& frontUrl() const noexcept { return frontUrl_; }
  const VrmlMFString& leftUrl() const noexcept { return leftUrl_; }
  const VrmlMFString& rightUrl() const noexcept { return rightUrl_; }
  const VrmlMFString& topUrl() const noexcept { return topUrl_; }
  const VrmlMFFloat& skyAngle() const noexcept { return skyAngle_; }
  const VrmlMFColor& skyColor() const noexcept { return skyColor_; }

  // Draws the sky and ground colour bands through the viewer, which calls
  // this for the bound Background every frame (not while picking). The
  // panorama faces come with the face images.
  void renderBackground(Viewer* viewer);

private:
  VrmlMFFloat groundAngle_;
  VrmlMFColor groundColor_;
  VrmlMFString backUrl_;
  VrmlMFString bottomUrl_;
  VrmlMFString frontUrl_;
  VrmlMFString leftUrl_;
  VrmlMFString rightUrl_;
  VrmlMFString topUrl_;
  VrmlMFFloat skyAngle_;
  VrmlMFColor skyColor_;
};

#endif
