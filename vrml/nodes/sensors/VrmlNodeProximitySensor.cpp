#include "vrml/nodes/sensors/VrmlNodeProximitySensor.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/math/Mat4d.h"
#include "vrml/math/Quatd.h"

#include <cmath>

namespace {

// Below this the viewer has not moved: no new event.
constexpr double kMoveTolerance = 1e-7;

// Compared as the floats the eventOuts carry: a camera that stands still
// must not send again because its double lies between two floats.
bool differs(const float* now, const float* before, int n) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(double(now[i]) - before[i]) > kMoveTolerance) return true;
  return false;
}

}  // namespace

const VrmlFieldTable& VrmlNodeProximitySensor::fieldTable() {
  using S = VrmlNodeProximitySensor;
  static const VrmlFieldTable table = VrmlFieldTable("ProximitySensor", {
      vrmlEventOut<&S::orientation_>("orientation_changed"),
      vrmlEventOut<&S::position_>("position_changed"),
  }).basePart(&VrmlNodeBoxSensor::declareType);
  return table;
}

void VrmlNodeProximitySensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeProximitySensor::enclosingTransform() const { return enclosingTransform_; }

void VrmlNodeProximitySensor::render(Viewer* viewer, VrmlRenderState) {
  const VrmlSFVec3f& box = size();
  // A picking pass may place the camera anywhere near the pointer: the
  // sensor watches real frames only.
  if (!viewer || !enabled().get() || !(box.x() > 0 || box.y() > 0 || box.z() > 0) || viewer->isPicking()) {
    setChangedFlag(false);
    return;
  }
  const double time = sceneTime();

  // The camera in the sensor's own coordinates. Testing there keeps the box
  // a box under any rotation; carried into the world instead, a box turned
  // by 45 degrees would have lost its extent along one axis.
  Mat4d toLocal;
  worldToLocalMatrix(toLocal);
  CameraState camera = viewer->getWorldCamera();
  camera.transform(toLocal);
  const Vec3d& p = camera.position();
  const VrmlSFVec3f& c = center();
  const bool inside = std::fabs(p.x() - c.x()) <= 0.5 * std::fabs(box.x()) &&
                      std::fabs(p.y() - c.y()) <= 0.5 * std::fabs(box.y()) &&
                      std::fabs(p.z() - c.z()) <= 0.5 * std::fabs(box.z());

  if (inside && !isActive().get()) {
    enter(time);
  } else if (inside) {
    const float position[3] = {float(p.x()), float(p.y()), float(p.z())};
    if (differs(position, position_.get(), 3)) {
      position_.setValue(position[0], position[1], position[2]);
      eventOut(time, "position_changed", &position_);
    }
    // The camera's own frame seen from the sensor's coordinates: the view
    // matrix of the carried camera, turned back into the camera's rotation.
    Vec3d axis;
    double angle = 0.0;
    Quatd().setFromMatrix(camera.lookAtMatrix()).toAxisAngle(axis, angle);
    const float orientation[4] = {float(axis.x()), float(axis.y()), float(axis.z()), float(angle)};
    if (differs(orientation, orientation_.get(), 4)) {
      orientation_.setValue(orientation[0], orientation[1], orientation[2], orientation[3]);
      eventOut(time, "orientation_changed", &orientation_);
    }
  } else if (isActive().get()) {
    leave(time);
  }
}
