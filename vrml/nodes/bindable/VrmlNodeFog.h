#ifndef LM_VRML_NODES_VRMLNODEFOG_H
#define LM_VRML_NODES_VRMLNODEFOG_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/bindable/VrmlNodeBindable.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The fog colour, kind and range of the world.
//
// Type "Fog".
class VrmlNodeFog : public VrmlNodeClass<VrmlNodeFog, VrmlNodeBindable> {
public:
  // Made for a world, the node joins its registry at once.
  explicit VrmlNodeFog(VrmlScene* scene = nullptr);
  VrmlNodeFog(const VrmlNodeFog&) = default;
  // Leaves its world's registry and bind stack.
  ~VrmlNodeFog() override;

  VrmlBindableKind bindableKind() const override;

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFColor& color() const noexcept { return color_; }
  const VrmlSFString& fogType() const noexcept { return fogType_; }
  const VrmlSFFloat& visibilityRange() const noexcept { return visibilityRange_; }

private:
  VrmlSFColor color_;
  VrmlSFString fogType_;
  VrmlSFFloat visibilityRange_;
};

#endif
