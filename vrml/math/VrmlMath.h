#ifndef LM_VRML_MATH_VRMLMATH_H
#define LM_VRML_MATH_VRMLMATH_H

// Free functions on single-precision 3-vectors (the float arrays held by VRML
// field values) and on double-precision 4x4 matrices.
//
// Matrix convention, relied on everywhere in the engine: 16 doubles in
// row-major order that multiply column vectors (p' = M p). The translation
// sits in elements 3, 7 and 11; element 15 is 1 for affine matrices. Angles
// are radians. A float vector no longer than kVec3fZeroLength counts as zero.

namespace vrml_math {
// Float vectors of this length or less count as zero length.
constexpr double kVec3fZeroLength = 1e-7;
}  // namespace vrml_math

// sqrt(x² + y² + z²); 0 when that is at most 1e-7.
double vec3fLength(const float v[3]) noexcept;
// out = a - b. out may be a or b.
void vec3fSubtract(float out[3], const float a[3], const float b[3]) noexcept;
// out = a × b. out may be a or b.
void vec3fCross(float out[3], const float a[3], const float b[3]) noexcept;
// out = in / |in|; a zero-length input leaves out untouched. out may be in.
void vec3fNormalize(float out[3], const float in[3]) noexcept;

void mat4dIdentity(double m[16]) noexcept;
// Identity with the diagonal elements 0, 5, 10 set to s.
void mat4dScaling(double m[16], const float s[3]) noexcept;
// Identity with elements 3, 7, 11 set to t.
void mat4dTranslation(double m[16], const float t[3]) noexcept;
// Rotation by axisAngle[3] radians about the axis axisAngle[0..2], which is
// normalised first. A zero-length axis names no rotation: the identity.
void mat4dRotation(double m[16], const float axisAngle[4]) noexcept;
// Rotation by angle radians about the unit axis (x, y, z), taken as given.
void mat4dRotationAboutUnitAxis(double m[16], double x, double y, double z, double angle) noexcept;
// out = a b. out may be a or b.
void mat4dMultiply(double out[16], const double a[16], const double b[16]) noexcept;
// m = m b.
void mat4dPostMultiply(double m[16], const double b[16]) noexcept;
// out = M p for the point p (translation included). out may be p.
void mat4dTransformPoint(float out[3], const double m[16], const float p[3]) noexcept;
void mat4dCopy(double out[16], const double in[16]) noexcept;
// out (row-major 3x3) = inverse of the upper-left 3x3 of the 4x4 float matrix
// m (row stride 4). Answers false and leaves out untouched when the
// determinant is exactly 0.
bool mat4fInvert3x3(const float m[16], float out[9]) noexcept;

#endif
