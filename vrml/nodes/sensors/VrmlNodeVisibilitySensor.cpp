/*
 * Decides on each render whether the box is in sight and reports only the changes. The box is
 * reduced to two points taken to eye coordinates, which give a position and a radius for a cone
 * test and then a distance limit. The result is compared with isActive, so a box that stays in or
 * out of sight sends nothing.
 */
#include "vrml/nodes/sensors/VrmlNodeVisibilitySensor.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <cmath>

namespace {
// Lengths and limits up to this count as zero.
constexpr double kTiny = 1e-7;
}  // namespace

const VrmlFieldTable& VrmlNodeVisibilitySensor::fieldTable() {
  static const VrmlFieldTable table =
      VrmlFieldTable("VisibilitySensor", {}).basePart(&VrmlNodeBoxSensor::declareType);
  return table;
}

void VrmlNodeVisibilitySensor::render(Viewer* viewer, VrmlRenderState) {
  if (!viewer || !enabled().get()) {
    setChangedFlag(false);
    return;
  }
  const double time = sceneTime();
  const VrmlSFVec3f& c = center();
  const VrmlSFVec3f& s = size();
  // The second point lies a full size away from the centre, not half, so r is the box's whole
  // diagonal and the test is generous.
  float eye[6] = {c.x(), c.y(), c.z(), c.x() + s.x(), c.y() + s.y(), c.z() + s.z()};
  viewer->transformPointsToEye(2, eye);
  const double dx = double(eye[3]) - eye[0], dy = double(eye[4]) - eye[1], dz = double(eye[5]) - eye[2];
  const double r2 = dx * dx + dy * dy + dz * dz;
  const double r = r2 > kTiny ? std::sqrt(r2) : r2;
  const double x = eye[0], y = eye[1], z = eye[2];

  // The eye looks along negative z, so -0.5 * z is half the depth. At z = -10 with r = 2, x and y
  // must each stay within 2 + 5 = 7 of the axis.
  bool visible = z < 0.0 && std::fabs(x) < r - 0.5 * z && std::fabs(y) < r - 0.5 * z;
  if (visible && scene()) {
    // A negative limit means none, as it does for the viewer's far plane.
    if (const VrmlNodeNavigationInfo* info = scene()->boundNavigationInfo()) {
      const double limit = info->visibilityLimit().get();
      if (limit > kTiny && z < -limit) visible = false;
    }
  }

  if (visible && !isActive().get()) {
    activeSystem->reportDebug("VS enter %g, %g, %g\n", x, y, z);
    enter(time);
  } else if (!visible && isActive().get()) {
    activeSystem->reportDebug("VS exit %g, %g, %g\n", x, y, z);
    leave(time);
  }
}
