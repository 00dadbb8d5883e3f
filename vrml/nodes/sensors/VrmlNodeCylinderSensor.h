#ifndef LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H
#define LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A pointing-device sensor for rotations about its local y axis. It takes
// part in picking and pointer dispatch.
//
// Type "CylinderSensor". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeCylinderSensor : public VrmlNodeChild {
public:
  explicit VrmlNodeCylinderSensor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeCylinderSensor(const VrmlNodeCylinderSensor& other) = default;
  ~VrmlNodeCylinderSensor() override;

  // The shared "CylinderSensor" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& autoOffset() const noexcept { return autoOffset_; }
  const VrmlSFFloat& diskAngle() const noexcept { return diskAngle_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFFloat& maxAngle() const noexcept { return maxAngle_; }
  const VrmlSFFloat& minAngle() const noexcept { return minAngle_; }
  const VrmlSFFloat& offset() const noexcept { return offset_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }
  const VrmlSFVec3f& trackPoint() const noexcept { return trackPoint_; }

private:
  VrmlSFBool autoOffset_;
  VrmlSFFloat diskAngle_;
  VrmlSFBool enabled_;
  VrmlSFFloat maxAngle_;
  VrmlSFFloat minAngle_;
  VrmlSFFloat offset_;
  VrmlSFBool isActive_;
  VrmlSFRotation rotation_;
  VrmlSFVec3f trackPoint_;
};

#endif
