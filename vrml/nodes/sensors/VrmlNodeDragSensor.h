#ifndef LM_VRML_NODES_VRMLNODEDRAGSENSOR_H
#define LM_VRML_NODES_VRMLNODEDRAGSENSOR_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/math/Mat4d.h"
#include "vrml/math/Vec3d.h"
#include "vrml/nodes/base/VrmlFieldTable.h"
#include "vrml/nodes/base/VrmlNodeChild.h"

#include <initializer_list>

// What the PlaneSensor, the SphereSensor and the CylinderSensor share: a
// drag over their group's geometry, followed in the sensor's own
// coordinates (hence the enclosing transform they keep), moves an output
// that starts from offset (with autoOffset, from where the last drag left
// it), with isActive and trackPoint_changed around it. Each class adds its
// offset, its output and any limits.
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
  // The same with own fields also between autoOffset and enabled (the
  // interface keeps the names in alphabetical order).
  static VrmlFieldTable dragSensorTable(const char* typeName, std::initializer_list<VrmlFieldEntry> beforeEnabled,
                                        std::initializer_list<VrmlFieldEntry> afterEnabled,
                                        const VrmlFieldEntry& output);

  // The state a drag changes, for the classes' handlers.
  VrmlSFBool& activeState() noexcept { return isActive_; }
  VrmlSFVec3f& trackPointState() noexcept { return trackPoint_; }

  // For a drag followed in the sensor's frame as it was at the press, so
  // that a sensor moved by its own output does not chase itself: the press
  // fixes that frame and answers the world point in it; each drag point is
  // carried through it, stored as the trackPoint and sent as
  // trackPoint_changed, and answered.
  Vec3d fixFrameAt(const Vec3d& world);
  Vec3d trackInFixedFrame(double time, const Vec3d& world);
  // World to the frame of the last press.
  const Mat4d& fixedFrame() const noexcept { return pressFrame_; }

private:
  VrmlSFBool autoOffset_;
  VrmlSFBool enabled_;
  VrmlSFBool isActive_;
  VrmlSFVec3f trackPoint_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
  Mat4d pressFrame_;                         // world to the sensor's frame at the press
};

#endif
