#ifndef LM_VRML_NODES_VRMLNODESOUND_H
#define LM_VRML_NODES_VRMLNODESOUND_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A sound source placed in the world. Nothing is played: the node keeps
// its fields and its source. A new sound holds direction 0 0 1, intensity
// 1, maxBack and maxFront 10, minBack and minFront 1 and spatialize TRUE,
// while its type declares the types' own defaults, so a new sound is
// written with those seven fields.
//
// Type "Sound"; source takes null, an AudioClip, a MovieTexture or a PROTO
// instance.
class VrmlNodeSound : public VrmlNodeClass<VrmlNodeSound, VrmlNodeChild> {
public:
  explicit VrmlNodeSound(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Draws and plays nothing: a changed source is rendered (which for a clip
  // only clears its changed mark).
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFVec3f& direction() const noexcept { return direction_; }
  const VrmlSFFloat& intensity() const noexcept { return intensity_; }
  const VrmlSFVec3f& location() const noexcept { return location_; }
  const VrmlSFFloat& maxBack() const noexcept { return maxBack_; }
  const VrmlSFFloat& maxFront() const noexcept { return maxFront_; }
  const VrmlSFFloat& minBack() const noexcept { return minBack_; }
  const VrmlSFFloat& minFront() const noexcept { return minFront_; }
  const VrmlSFFloat& priority() const noexcept { return priority_; }
  const VrmlSFNode& source() const noexcept { return source_; }
  const VrmlSFBool& spatialize() const noexcept { return spatialize_; }

private:
  VrmlSFVec3f direction_;
  VrmlSFFloat intensity_;
  VrmlSFVec3f location_;
  VrmlSFFloat maxBack_;
  VrmlSFFloat maxFront_;
  VrmlSFFloat minBack_;
  VrmlSFFloat minFront_;
  VrmlSFFloat priority_;
  VrmlSFNode source_;
  VrmlSFBool spatialize_;
};

#endif
