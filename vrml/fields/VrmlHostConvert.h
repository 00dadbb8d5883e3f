#ifndef LM_VRML_FIELDS_VRMLHOSTCONVERT_H
#define LM_VRML_FIELDS_VRMLHOSTCONVERT_H

// The transposing copy loops between field storage (row by row) and host
// data (column by column), one per pair of element types. Private to the
// field classes.

#include "vrml/fields/VrmlFieldHost.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace vrml_host {

// Truncation toward zero into int32, saturating out-of-range values; NaN
// gives 0 (a C conversion would be undefined for both).
inline std::int32_t truncToInt32(double v) noexcept {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return std::int32_t(v);
}

// Round half away from zero, saturating.
inline std::int32_t roundToInt32(double v) noexcept { return truncToInt32(v < 0 ? v - 0.5 : v + 0.5); }

// ---- element conversions from host values; each leaves the target alone
// for a NaN or an infinity, which no text of a saved world could hold ----
template <class S>
inline bool isNonFinite(S v) noexcept {
  if constexpr (std::is_floating_point_v<S>) return !std::isfinite(v);
  return false;
}

// A finite value into a float; beyond the float range it is the largest
// finite float of its sign.
template <class S>
inline float toFiniteFloat(S v) noexcept {
  const float f = float(v);
  if (!std::isinf(f)) return f;
  return v < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
}

struct ToBool {
  template <class S>
  void operator()(S v, bool& d) const noexcept {
    if (!isNonFinite(v)) d = v != 0;
  }
};
struct ToFloat {
  template <class S>
  void operator()(S v, float& d) const noexcept {
    if (!isNonFinite(v)) d = toFiniteFloat(v);
  }
};
struct ToUnitFloat {
  template <class S>
  void operator()(S v, float& d) const noexcept {
    if (isNonFinite(v)) return;
    d = v <= 0 ? 0.0f : (v >= 1 ? 1.0f : float(v));
  }
};
struct ToInt32 {
  template <class S>
  void operator()(S v, std::int32_t& d) const noexcept {
    if constexpr (std::is_floating_point_v<S>) {
      if (!isNonFinite(v)) d = roundToInt32(double(v));
    } else {
      d = std::int32_t(v);  // wider values keep their low 32 bits
    }
  }
};
struct ToDouble {
  template <class S>
  void operator()(S v, double& d) const noexcept {
    if (!isNonFinite(v)) d = double(v);
  }
};

template <class S, class D, class Conv>
void copyIn(const S* host, D* field, std::size_t n, std::size_t w, Conv conv) {
  for (std::size_t c = 0; c < w; ++c)
    for (std::size_t r = 0; r < n; ++r) conv(host[c * n + r], field[r * w + c]);
}

// True when the class is one fromHost takes numbers from.
inline bool isNumericClass(int classId) noexcept {
  return classId == VRML_HOST_LOGICAL || (classId >= VRML_HOST_DOUBLE && classId <= VRML_HOST_UINT64);
}

// Converts rows n × columns w of host data of a numeric class into field
// storage; false (nothing written) for other classes.
template <class D, class Conv>
bool fromHostNumbers(int classId, const void* data, D* field, std::size_t n, std::size_t w, Conv conv) {
  switch (classId) {
    case VRML_HOST_DOUBLE: copyIn(static_cast<const double*>(data), field, n, w, conv); return true;
    case VRML_HOST_SINGLE: copyIn(static_cast<const float*>(data), field, n, w, conv); return true;
    case VRML_HOST_INT8: copyIn(static_cast<const std::int8_t*>(data), field, n, w, conv); return true;
    // Logical data are bytes; read them as unsigned bytes.
    case VRML_HOST_LOGICAL:
    case VRML_HOST_UINT8: copyIn(static_cast<const std::uint8_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_INT16: copyIn(static_cast<const std::int16_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_UINT16: copyIn(static_cast<const std::uint16_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_INT32: copyIn(static_cast<const std::int32_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_UINT32: copyIn(static_cast<const std::uint32_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_INT64: copyIn(static_cast<const std::int64_t*>(data), field, n, w, conv); return true;
    case VRML_HOST_UINT64: copyIn(static_cast<const std::uint64_t*>(data), field, n, w, conv); return true;
    default: return false;
  }
}

// ---- toward the host: double, single or signed 32-bit ----
template <class S, class D>
void copyOut(const S* field, D* host, std::size_t n, std::size_t w) {
  for (std::size_t c = 0; c < w; ++c)
    for (std::size_t r = 0; r < n; ++r) {
      const S v = field[r * w + c];
      if constexpr (std::is_same_v<D, std::int32_t> && std::is_floating_point_v<S>)
        host[c * n + r] = truncToInt32(double(v));
      else
        host[c * n + r] = D(v);
    }
}

template <class S>
bool toHostNumbers(int classId, const S* field, void* data, std::size_t n, std::size_t w) {
  switch (classId) {
    case VRML_HOST_DOUBLE: copyOut(field, static_cast<double*>(data), n, w); return true;
    case VRML_HOST_SINGLE: copyOut(field, static_cast<float*>(data), n, w); return true;
    case VRML_HOST_INT32: copyOut(field, static_cast<std::int32_t*>(data), n, w); return true;
    default: return false;
  }
}

}  // namespace vrml_host

#endif
