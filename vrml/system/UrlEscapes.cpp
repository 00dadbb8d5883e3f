/*
 * Decodes in a single left-to-right pass that does not rescan its own output, so "%2541" gives
 * "%41", not "A".
 */
#include "vrml/system/UrlEscapes.h"

#include <cstddef>
#include <utility>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool decodeEscapes(const std::string& text, std::string& out) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps both digits inside the text, so a final "%4" is copied unchanged.
    const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low < 0) {
      decoded += text[i];
      continue;
    }
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return false;
    decoded += byte;
    i += 2;
  }
  // Assigned only after the whole scan, so text and out may be the same string.
  out = std::move(decoded);
  return true;
}
