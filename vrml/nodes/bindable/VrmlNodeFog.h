#ifndef LM_VRML_NODES_VRMLNODEFOG_H
#define LM_VRML_NODES_VRMLNODEFOG_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The fog colour, kind and range of the world.
//
// Type "Fog".
class VrmlNodeFog : public VrmlNodeClass<VrmlNodeFog, VrmlNodeChild> {
public:
  explicit VrmlNodeFog(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFColor& color() const noexcept { return color_; }
  const VrmlSFString& fogType() const noexcept { return fogType_; }
  const VrmlSFFloat& visibilityRange() const noexcept { return visibilityRange_; }
  const VrmlSFBool& isBound() const noexcept { return isBound_; }

private:
  VrmlSFColor color_;
  VrmlSFString fogType_;
  VrmlSFFloat visibilityRange_;
  VrmlSFBool isBound_;
};

#endif
