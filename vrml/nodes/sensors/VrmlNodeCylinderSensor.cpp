#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"

#include "viewer/core/Viewer.h"
#include "vrml/scene/VrmlScene.h"

#include <algorithm>
#include <cmath>

namespace {

// A pressed point closer than this to the axis gives the cylinder no
// radius to measure arcs by: a unit radius stands in.
constexpr double kMinRadius = 1e-7;

// The point's angle about +y, counted as a rotation about +y turns +x
// towards -z.
double angleAboutY(const Vec3d& p) { return std::atan2(-p.z(), p.x()); }

// The world camera of the viewer showing the world (its active one, else
// any); null when none does.
const Viewer* viewerOf(const VrmlScene* world) {
  if (!world) return nullptr;
  if (world->activeViewer()) return world->activeViewer();
  return world->viewers().empty() ? nullptr : world->viewers().front();
}

}  // namespace

VrmlNodeCylinderSensor::VrmlNodeCylinderSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), diskAngle_(0.262f), maxAngle_(-1.0f) {}

const VrmlFieldTable& VrmlNodeCylinderSensor::fieldTable() {
  using S = VrmlNodeCylinderSensor;
  static const VrmlFieldTable table = dragSensorTable("CylinderSensor", {
      vrmlExposedField<&S::diskAngle_>("diskAngle"),
  }, {
      vrmlExposedField<&S::maxAngle_>("maxAngle"),
      vrmlExposedField<&S::minAngle_>("minAngle"),
      vrmlExposedField<&S::offset_>("offset"),
  }, vrmlEventOut<&S::rotation_>("rotation_changed"));
  return table;
}

double VrmlNodeCylinderSensor::turnTo(const Vec3d& local) {
  if (disk_) {
    // Followed step by step, each step taken the short way round: a drag
    // may wind the disk round more than once.
    const double a = angleAboutY(local);
    double step = a - lastDiskAngle_;
    if (step > M_PI) step -= 2 * M_PI;
    if (step <= -M_PI) step += 2 * M_PI;
    lastDiskAngle_ = a;
    diskTurn_ += step;
    return diskTurn_;
  }
  return (local - activationPoint_).dot(across_) / radius_;
}

void VrmlNodeCylinderSensor::handlePointerEvent(double time, bool isActive, const double point[3]) {
  VrmlSFBool& active = activeState();
  const Vec3d world(point[0], point[1], point[2]);
  if (isActive && !active.get()) {
    active.setValue(true);
    activationPoint_ = fixFrameAt(world);
    // The bearing: from the viewer to the pressed point, in the sensor's
    // frame; straight into the screen (-z of the world) without a viewer.
    const Viewer* viewer = viewerOf(scene());
    const Mat4d& frame = fixedFrame();
    const Vec3d bearing = viewer ? activationPoint_ - frame.transformPoint(viewer->getWorldCamera().position())
                                 : frame.transformVector(Vec3d(0, 0, -1));
    const Vec3d b = bearing.normalized();
    const Vec3d axis(0, 1, 0);
    // The angle between the bearing and the axis line, either way along it.
    const double toAxis = std::acos(std::clamp(std::fabs(b.dot(axis)), 0.0, 1.0));
    disk_ = toAxis < diskAngle_.get();
    // Sideways in the view and round the axis: the way the cylinder's near
    // side moves when it turns by a positive angle.
    across_ = b.cross(axis).normalized();
    const double r = std::hypot(activationPoint_.x(), activationPoint_.z());
    radius_ = r > kMinRadius ? r : 1.0;
    lastDiskAngle_ = angleAboutY(activationPoint_);
    diskTurn_ = 0.0;
    // A release without a drag leaves the rotation where the press found it.
    rotation_.setValue(0.0f, 1.0f, 0.0f, offset_.get());
    eventOut(time, "isActive", &active);
  } else if (isActive) {
    const Vec3d p = trackInFixedFrame(time, world);
    double angle = offset_.get() + turnTo(p);
    const double lo = minAngle_.get(), hi = maxAngle_.get();
    if (lo <= hi) angle = std::min(std::max(angle, lo), hi);
    rotation_.setValue(0.0f, 1.0f, 0.0f, float(angle));
    eventOut(time, "rotation_changed", &rotation_);
  } else if (active.get()) {
    active.setValue(false);
    eventOut(time, "isActive", &active);
    if (autoOffset().get()) {
      offset_.setValue(rotation_.angle());
      eventOut(time, "offset_changed", &offset_);
    }
  }
}
