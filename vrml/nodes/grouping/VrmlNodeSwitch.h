#ifndef LM_VRML_NODES_VRMLNODESWITCH_H
#define LM_VRML_NODES_VRMLNODESWITCH_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// Shows the one child whichChoice names (none for -1 or any index outside
// the list).
//
// Type "Switch".
class VrmlNodeSwitch : public VrmlNodeClass<VrmlNodeSwitch, VrmlNodeChild> {
public:
  explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  bool isChanged() const override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The field values.
  const VrmlMFNode& choice() const noexcept { return choice_; }
  const VrmlSFInt32& whichChoice() const noexcept { return whichChoice_; }

private:
  VrmlMFNode choice_;
  VrmlSFInt32 whichChoice_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif
