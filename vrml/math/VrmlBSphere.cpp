/*
 * Keeps a bounding sphere that grows around points and other spheres, moves through matrices and
 * is tested against a view frustum. The radius alone encodes the state, so methods deal with the
 * empty (-1) and unbounded (FLT_MAX) values before doing arithmetic on it. Growth works in double
 * and rounds to float when stored. Fitting builds a first guess and then relies on the point form
 * of extend to take in the rest.
 */
#include "vrml/math/VrmlBSphere.h"

#include "vrml/math/VrmlMath.h"
#include "vrml/math/VrmlViewVolume.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <iostream>

namespace {
// Below this distance the direction between two centres is meaningless, and the extend methods
// would divide by a d close to zero.
constexpr double kSamePoint = 1e-7;

// Widening before the subtraction keeps large float coordinates from overflowing when squared.
double distance(const float a[3], const float b[3]) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double squaredDistance(const float* a, const float* b) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return dx * dx + dy * dy + dz * dz;
}
}  // namespace

void VrmlBSphere::reset() noexcept {
  center_[0] = center_[1] = center_[2] = 0.0f;
  radius_ = -1.0f;
}

// Exact comparison works because setUnbounded stores this very constant and the matrix methods
// leave such a sphere alone.
bool VrmlBSphere::isUnbounded() const { return radius_ == FLT_MAX; }

void VrmlBSphere::setUnbounded() {
  center_[0] = center_[1] = center_[2] = 0.0f;
  radius_ = FLT_MAX;
}

// The centre must already be in eye coordinates, since the planes are. The answer is conservative:
// a sphere outside near a corner of the frustum may still give 0.
int VrmlBSphere::classifyAgainst(const VrmlViewVolume& view) const {
  if (isEmpty() || isUnbounded()) return 0;
  const double r = radius_;
  const double cx = center_[0], cy = center_[1], cz = center_[2];
  double dist[6];
  // Signed distances, positive inside. The eye looks down -z, so with near 1, far 100 and cz = -5
  // these are 4 and 95.
  dist[0] = -view.near() - cz;
  dist[1] = cz + view.far();
  // Planes in the order top, bottom, left, right.
  static const int kOrder[4] = {VrmlViewVolume::kTop, VrmlViewVolume::kBottom, VrmlViewVolume::kLeft,
                                VrmlViewVolume::kRight};
  for (int i = 0; i < 4; ++i) {
    const float* p = view.plane(kOrder[i]);
    dist[2 + i] = p[0] * cx + p[1] * cy + p[2] * cz - p[3];
  }
  bool inside = true;
  for (double d : dist) {
    // Being wholly behind one plane is enough to reject; being inside needs a distance of at least
    // r from all six.
    if (d < -r) return -1;
    if (d < r) inside = false;
  }
  return inside ? 1 : 0;
}

void VrmlBSphere::extend(const VrmlBSphere& o) {
  if (isUnbounded()) return;
  if (o.isUnbounded()) {
    setUnbounded();
    return;
  }
  // An empty sphere's radius of -1 must not reach the formulas below, where it would count as a
  // real length.
  if (o.isEmpty()) return;
  if (isEmpty()) {
    *this = o;
    return;
  }
  const double d = distance(o.center_, center_);
  const double r = radius_, orad = o.radius_;
  if (d <= kSamePoint) {
    if (orad > r) radius_ = o.radius_;
    return;
  }
  if (d + orad < r) return;
  if (d + r < orad) {
    *this = o;
    return;
  }
  // The new diameter spans both far sides, and the centre slides towards the other by R - r. Radii
  // 1 and 1 with centres 4 apart give R = 3 and k = 0.5, so the centre moves 2 and the span is -1
  // to 5.
  const double R = (d + orad + r) / 2.0;
  const double k = (R - r) / d;
  for (int i = 0; i < 3; ++i) center_[i] = float(center_[i] + (double(o.center_[i]) - center_[i]) * k);
  radius_ = float(R);
}

void VrmlBSphere::extend(const VrmlAABox&) {
  std::cout << "VrmlBSphere::extend(VrmlAABox&):WARNING:not implemented" << std::endl;
}

void VrmlBSphere::extend(const float p[3]) {
  if (isUnbounded()) return;
  if (isEmpty()) {
    for (int i = 0; i < 3; ++i) center_[i] = p[i];
    radius_ = 0.0f;
    return;
  }
  const double d = distance(p, center_);
  const double r = radius_;
  if (d <= kSamePoint || d < r) return;
  // The far side of the old sphere stays fixed while the near side moves out to the point: r = 1
  // and d = 3 give R = 2, with the centre moved by 1.
  const double R = (d + r) / 2.0;
  const double k = (R - r) / d;
  for (int i = 0; i < 3; ++i) center_[i] = float(center_[i] + (double(p[i]) - center_[i]) * k);
  radius_ = float(R);
}

void VrmlBSphere::extend(const VrmlBVolume& volume) {
  if (const auto* s = dynamic_cast<const VrmlBSphere*>(&volume)) extend(*s);
}

// The result encloses the points but is not necessarily the smallest sphere that does. Any earlier
// state, unbounded included, is dropped first.
void VrmlBSphere::fitPoints(const float* points, int n) {
  reset();
  if (n < 1 || !points) return;
  // Extremes along each axis; the first point of a tie wins.
  int minIdx[3] = {0, 0, 0}, maxIdx[3] = {0, 0, 0};
  for (int i = 1; i < n; ++i)
    for (int a = 0; a < 3; ++a) {
      const float v = points[3 * i + a];
      if (v < points[3 * minIdx[a] + a]) minIdx[a] = i;
      if (v > points[3 * maxIdx[a] + a]) maxIdx[a] = i;
    }
  int best = 0;
  // Starts below any squared distance, so axis 0 is taken even when all points coincide.
  double bestSq = -1.0;
  for (int a = 0; a < 3; ++a) {
    // Compares full 3D distances between the two extreme points, not just their spread along the
    // axis.
    const double sq = squaredDistance(points + 3 * minIdx[a], points + 3 * maxIdx[a]);
    if (sq > bestSq) {
      bestSq = sq;
      best = a;
    }
  }
  const float* lo = points + 3 * minIdx[best];
  const float* hi = points + 3 * maxIdx[best];
  for (int i = 0; i < 3; ++i) center_[i] = float((double(lo[i]) + hi[i]) / 2.0);
  radius_ = float(std::sqrt(bestSq) / 2.0);
  for (int i = 0; i < n; ++i) extend(points + 3 * i);
}

void VrmlBSphere::applyUniformMatrix(const double m[16]) {
  // Scaling would turn the special radii into ordinary numbers and lose the state they stand for.
  if (isEmpty() || isUnbounded()) return;
  mat4dTransformPoint(center_, m, center_);
  const float row0[3] = {float(m[0]), float(m[1]), float(m[2])};
  radius_ = float(radius_ * vec3fLength(row0));
}

void VrmlBSphere::applyMatrix(const double m[16]) {
  if (isEmpty() || isUnbounded()) return;
  mat4dTransformPoint(center_, m, center_);
  // With p' = M p, column j is the image of the unit vector along axis j, so
  // the largest column length is how far the matrix stretches any direction
  // along the axes.
  double scale = 0.0;
  // For a scaling by (1, 3, 2) followed by a rotation, the column lengths are 1, 3 and 2, so the
  // radius grows by 3.
  for (int c = 0; c < 3; ++c) {
    const float col[3] = {float(m[c]), float(m[4 + c]), float(m[8 + c])};
    const double len = vec3fLength(col);
    if (len > scale) scale = len;
  }
  radius_ = float(radius_ * scale);
}

void VrmlBSphere::printDebug() const {
  // Locale-free, like every number this engine writes.
  char buf[160];
  char* p = buf;
  // Writes six significant digits and advances p past them.
  const auto put = [&](float v) { p = std::to_chars(p, buf + sizeof buf, v, std::chars_format::general, 6).ptr; };
  *p++ = '(';
  put(center_[0]);
  *p++ = ',';
  put(center_[1]);
  *p++ = ',';
  put(center_[2]);
  *p++ = ')';
  *p++ = ':';
  put(radius_);
  std::cout.write(buf, p - buf);
}
