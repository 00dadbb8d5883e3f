#ifndef LM_VRML_NODES_VRMLNODEDRAGSENSOR_H
#define LM_VRML_NODES_VRMLNODEDRAGSENSOR_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlFieldTable.h"
#include "vrml/nodes/base/VrmlNodeChild.h"

#include <initializer_list>

// What the PlaneSensor and the SphereSensor share: a drag over their
// group's geometry, followed in the sensor's own coordinates (hence the
// enclosing transform they keep), moves an output that starts from offset
// (with autoOffset, from where the last drag left it), with isActive and
// trackPoint_changed around it. Each class adds its offset, its output and
// any limits.
//
// Every field is declared with its type's own default, while a new sensor
// is enabled and has autoOffset TRUE, so the writer always writes both.
class VrmlNodeDragSensor : public VrmlNodeChild {
public:
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& autoOffset() const noexcept { return autoOffset_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFVec3f& trackPoint() const noexcept { return trackPoint_; }

protected:
  // A changed sensor: autoOffset and enabled TRUE.
  explicit VrmlNodeDragSensor(VrmlScene* scene);
  VrmlNodeDragSensor(const VrmlNodeDragSensor&) = default;

  // A drag sensor's interface: exposedFields autoOffset, enabled, then the
  // class's own (its limits and its offset); eventOuts isActive, the class's
  // output, trackPoint_changed.
  static VrmlFieldTable dragSensorTable(const char* typeName, std::initializer_list<VrmlFieldEntry> ownFields,
                                        const VrmlFieldEntry& output);

  // The state a drag changes, for the classes' handlers.
  VrmlSFBool& activeState() noexcept { return isActive_; }
  VrmlSFVec3f& trackPointState() noexcept { return trackPoint_; }

private:
  VrmlSFBool autoOffset_;
  VrmlSFBool enabled_;
  VrmlSFBool isActive_;
  VrmlSFVec3f trackPoint_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif
