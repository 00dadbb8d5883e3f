/*
 * Turns a press, a drag and a release into one rotation. The press stores the pressed point and
 * the sensor's origin, both in world coordinates, and each drag event is measured against that
 * pair, not against the previous event. The stored active state and isActive together select the
 * step, so a release with no press before it does nothing.
 */
#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"

#include "vrml/math/Mat4d.h"

#include <algorithm>
#include <cmath>

VrmlNodeSphereSensor::VrmlNodeSphereSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), offset_(0.0f, 1.0f, 0.0f, 0.0f) {}

const VrmlFieldTable& VrmlNodeSphereSensor::fieldTable() {
  using S = VrmlNodeSphereSensor;
  static const VrmlFieldTable table = dragSensorTable("SphereSensor", {
      vrmlExposedField<&S::offset_>("offset"),
  }, vrmlEventOut<&S::rotation_>("rotation_changed"));
  return table;
}

void VrmlNodeSphereSensor::handlePointerEvent(double time, bool isActive, const double point[3]) {
  VrmlSFBool& active = activeState();
  const Vec3d world(point[0], point[1], point[2]);
  if (isActive && !active.get()) {
    active.setValue(true);
    activationPoint_.setValue(float(point[0]), float(point[1]), float(point[2]));
    if (autoOffset().get()) rotation_ = offset_;
    Mat4d toWorld;
    localToWorldMatrix(toWorld);
    // The centre found here serves the whole drag, while trackPoint_changed uses the transform of
    // each event's own moment.
    centre_ = toWorld.transformPoint(Vec3d(0, 0, 0));
    eventOut(time, "isActive", &active);
  } else if (isActive) {
    Mat4d toLocal;
    worldToLocalMatrix(toLocal);
    const Vec3d local = toLocal.transformPoint(world);
    VrmlSFVec3f& track = trackPointState();
    track.setValue(float(local.x()), float(local.y()), float(local.z()));
    eventOut(time, "trackPoint_changed", &track);
    const Vec3d d = world - centre_;
    const Vec3d u2 = d.normalized();
    const Vec3d u1 =
        (Vec3d(activationPoint_.x(), activationPoint_.y(), activationPoint_.z()) - centre_).normalized();
    // With the centre at 0 0 0, a press at 0 0 1 and a drag to 2 0 0 give the axis 0 1 0 and the
    // angle pi/2 * 2 = pi.
    const Vec3d axis = u1.cross(u2);
    // Rounding may put the cosine just beyond 1.
    const double angle = std::acos(std::clamp(u1.dot(u2), -1.0, 1.0)) * d.length();
    VrmlSFRotation turn(float(axis.x()), float(axis.y()), float(axis.z()), float(angle));
    // This handler leaves offset_ alone until the release, so successive drag events do not pile
    // up.
    if (autoOffset().get()) turn = turn.multiply(offset_);
    rotation_ = turn;
    eventOut(time, "rotation_changed", &rotation_);
  } else if (active.get()) {
    active.setValue(false);
    eventOut(time, "isActive", &active);
    if (autoOffset().get()) {
      offset_ = rotation_;
      eventOut(time, "offset_changed", &offset_);
    }
  }
}
