// The vertex grids of cylinders, cones, spheres and extrusions.
#include "viewer/core/Viewer.h"

#include "vrml/math/Mat4d.h"
#include "vrml/math/Vec3d.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Points and floats that agree this closely are the same.
constexpr double kTolerance = 1e-7;

Vec3d point(const float* p) { return Vec3d(p[0], p[1], p[2]); }

// Whether a × b is zero: the sine of the angle between them is below the
// tolerance (or one of them is zero). An exact test would take the rounding
// of nearly collinear float points for a bend, and a frame made from such a
// cross product points nowhere in particular.
bool crossIsZero(const Vec3d& a, const Vec3d& b) {
  return a.cross(b).length() <= kTolerance * a.length() * b.length();
}

// The spine-aligned frame of one spine point.
struct Frame {
  Vec3d x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// One frame for a spine without bends: local Y turned onto the spine's
// direction.
Frame straightSpineFrame(const Vec3d& first, const Vec3d& last) {
  Frame f;
  const Vec3d d = last - first;
  const Vec3d up(0, 1, 0);
  if (d.length() <= kTolerance) return f;
  if (crossIsZero(d, up)) {
    // Along -Y the identity would put the cross section inside out: a half
    // turn about X takes Y onto -Y and keeps the frame right-handed.
    if (d.y() < 0) {
      f.y = Vec3d(0, -1, 0);
      f.z = Vec3d(0, 0, -1);
    }
    return f;
  }
  const double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, d.y() / d.length())));
  // The rotation about d × Y by that angle takes the spine onto Y; its
  // inverse takes Y onto the spine.
  Mat4d r;
  r.setRotation(-angle, d.cross(up));
  f.x = r.transformVector(Vec3d(1, 0, 0));
  f.y = r.transformVector(up);
  f.z = r.transformVector(Vec3d(0, 0, 1));
  return f;
}

}  // namespace

void Viewer::tessellateCylinder(double height, double radius, int n, float* coords, float* texCoords) {
  for (int i = 0; i < n; ++i) {
    const double theta = 2.0 * kPi * i / n;
    const float x = float(radius * std::cos(theta)), z = float(radius * std::sin(theta));
    const float s = float(0.75 - double(i) / n);
    float* top = coords + 3 * i;
    float* bottom = coords + 3 * (n + i);
    top[0] = bottom[0] = x;
    top[1] = float(height / 2.0);
    bottom[1] = float(-height / 2.0);
    top[2] = bottom[2] = z;
    if (texCoords) {
      float* tTop = texCoords + 3 * i;
      float* tBottom = texCoords + 3 * (n + i);
      tTop[0] = tBottom[0] = s;
      tTop[1] = 1.0f;
      tBottom[1] = 0.0f;
      tTop[2] = tBottom[2] = 0.0f;
    }
  }
}

void Viewer::tessellateSphere(double radius, int n, float* coords, float* texCoords) {
  for (int i = 0; i < n; ++i) {
    const double phi = i * kPi / (n - 1) - kPi / 2.0;
    const double sinPhi = std::sin(phi);
    const double y = radius * sinPhi;
    const double ring = std::sqrt(std::fmax(0.0, 1.0 - sinPhi * sinPhi));
    for (int j = 0; j < n; ++j) {
      const double theta = 2.0 * kPi * j / n;
      float* p = coords + 3 * (i * n + j);
      p[0] = float(-std::sin(theta) * ring * radius);
      p[1] = float(y);
      p[2] = float(-std::cos(theta) * ring * radius);
      if (texCoords) {
        float* t = texCoords + 3 * (i * n + j);
        t[0] = float(double(j) / n);
        t[1] = float(double(i) / (n - 1));
        t[2] = 0.0f;
      }
    }
  }
}

void Viewer::tessellateExtrusion(int nOrientation, const float* orientation, int nScale, const float* scale,
                                 int nCrossSection, const float* crossSection, int nSpine, const float* spine,
                                 float* coords, float* texCoords) {
  if (nCrossSection < 2 || nSpine < 2) return;
  const Vec3d first = point(spine), last = point(spine + 3 * (nSpine - 1));
  const bool closed = std::fabs(first.x() - last.x()) <= kTolerance &&
                      std::fabs(first.y() - last.y()) <= kTolerance &&
                      std::fabs(first.z() - last.z()) <= kTolerance;

  // A spine bends where the differences to an interior point's neighbours
  // are not parallel; the first bend gives the starting Z axis.
  bool straight = true;
  Vec3d initialZ(0, 0, 1);
  for (int j = 1; j + 1 < nSpine && straight; ++j) {
    const Vec3d c = point(spine + 3 * j);
    const Vec3d toNext = point(spine + 3 * (j + 1)) - c, toPrevious = point(spine + 3 * (j - 1)) - c;
    if (!crossIsZero(toNext, toPrevious)) {
      straight = false;
      initialZ = toNext.cross(toPrevious).normalized();
    }
  }

  const Frame straightFrame = straight ? straightSpineFrame(first, last) : Frame();
  Frame previous;
  previous.z = initialZ;
  for (int j = 0; j < nSpine; ++j) {
    Frame f = straightFrame;
    if (!straight) {
      // Z = a × b, the bend at the spine point (at its neighbour for the
      // ends of an open spine).
      Vec3d y, a, b;
      const bool end = j == 0 || j == nSpine - 1;
      if (end && closed) {
        const Vec3d p = point(spine + 3 * (nSpine - 2)), q = point(spine + 3);
        y = q - p;
        a = q - first;
        b = p - first;
      } else if (j == 0) {
        const Vec3d s1 = point(spine + 3), s2 = point(spine + 6);
        y = s1 - first;
        a = s2 - s1;
        b = first - s1;
      } else if (j == nSpine - 1) {
        const Vec3d s3 = point(spine + 3 * (nSpine - 3)), s2 = point(spine + 3 * (nSpine - 2));
        y = last - s2;
        a = last - s2;
        b = s3 - s2;
      } else {
        const Vec3d p = point(spine + 3 * (j - 1)), c = point(spine + 3 * j), q = point(spine + 3 * (j + 1));
        y = q - p;
        a = q - c;
        b = p - c;
      }
      // Coinciding spine points give no direction, a straight stretch no
      // bend: the previous point's axis serves.
      f.y = y.length() > kTolerance ? y.normalized() : previous.y;
      f.z = crossIsZero(a, b) ? previous.z : a.cross(b).normalized();
      if (j > 0 && f.z.dot(previous.z) < 0) f.z = f.z.negated();
      f.x = f.y.cross(f.z);
    }
    previous = f;

    const float* sc = scale + 2 * (nScale >= nSpine ? j : 0);
    const float* ori = orientation + 4 * (nOrientation >= nSpine ? j : 0);
    Mat4d turn;
    const bool turned = std::fabs(ori[3]) > kTolerance;
    if (turned) turn.setRotation(ori[3], Vec3d(ori[0], ori[1], ori[2]));
    const Vec3d at = point(spine + 3 * j);
    for (int i = 0; i < nCrossSection; ++i) {
      Vec3d local(crossSection[2 * i] * sc[0], 0.0, crossSection[2 * i + 1] * sc[1]);
      if (turned) local = turn.transformVector(local);
      const Vec3d placed = f.x * local.x() + f.y * local.y() + f.z * local.z() + at;
      float* out = coords + 3 * (j * nCrossSection + i);
      out[0] = float(placed.x());
      out[1] = float(placed.y());
      out[2] = float(placed.z());
      if (texCoords) {
        float* t = texCoords + 3 * (j * nCrossSection + i);
        t[0] = float(double(i) / (nCrossSection - 1));
        t[1] = float(double(j) / (nSpine - 1));
        t[2] = 0.0f;
      }
    }
  }
}
