/*
 * Matches suffixes by length first and cuts text by counts.
 */
#include "vrml/core/VrmlTextUtil.h"

#include <cstring>

bool endsWith(const char* text, const char* suffix) noexcept {
  const std::size_t ns = suffix ? std::strlen(suffix) : 0;
  if (ns == 0) return true;
  const std::size_t nt = text ? std::strlen(text) : 0;
  return nt >= ns && std::memcmp(text + nt - ns, suffix, ns) == 0;
}

std::string copyTrimmed(const char* text, std::size_t front, std::size_t back) {
  const std::size_t n = text ? std::strlen(text) : 0;
  // Testing front first keeps the unsigned n - front from wrapping; "set_x" with 4 and 0 passes
  // and leaves "x".
  if (front >= n || back >= n - front) return std::string();
  return std::string(text + front, n - front - back);
}
