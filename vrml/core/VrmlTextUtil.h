#ifndef LM_VRML_CORE_VRMLTEXTUTIL_H
#define LM_VRML_CORE_VRMLTEXTUTIL_H

#include <cstddef>
#include <string>

// Small text tests on event and field names, shared by the node core, the
// node classes and the host code. A null text counts as "".

// True when text begins with prefix. Inline: event names are tested on
// every event.
inline bool startsWith(const char* text, const char* prefix) noexcept {
  if (!prefix || !*prefix) return true;
  if (!text) return false;
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}
// True when text ends with suffix.
bool endsWith(const char* text, const char* suffix) noexcept;
// text without `front` characters at the front and `back` at the back;
// "" when the counts cover the whole text.
std::string copyTrimmed(const char* text, std::size_t front, std::size_t back);

#endif
