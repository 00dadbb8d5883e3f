// How both servers name worlds: by decimal id in request paths and in
// datagrams, and by the path of the world's VRML text on the HTTP server.
#ifndef LM_NET_WORLDPATHS_H
#define LM_NET_WORLDPATHS_H

#include <cstdint>
#include <string>

// The decimal id at the start of text (no digit: 0). Digits past what an id
// holds give 0, which no world has. *end, when given, is set past the digits.
inline std::uint32_t worldIdFromText(const char* text, const char** end = nullptr) {
  std::uint64_t id = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (id <= 0xffffffffull) id = id * 10 + static_cast<std::uint64_t>(*text - '0');
  if (end) *end = text;
  return id > 0xffffffffull ? 0 : static_cast<std::uint32_t>(id);
}

// "/worlds/N/world.wrl".
inline std::string worldTextPath(std::uint32_t id) { return "/worlds/" + std::to_string(id) + "/world.wrl"; }

#endif  // LM_NET_WORLDPATHS_H
