#include "vrml/script/ScriptObject.h"

#include "vrml/fields/VrmlMFString.h"
#include "vrml/script/ScriptJS.h"

#include <cstring>

ScriptObject::~ScriptObject() = default;

std::unique_ptr<ScriptObject> ScriptObject::makeEngine(VrmlNodeScript* node, const VrmlMFString& urls) {
  static constexpr std::size_t kPrefixLength = 11;
  for (int i = 0; i < urls.size(); ++i) {
    const char* url = urls.element(i);
    if (!url) continue;
    if (std::strncmp(url, "javascript:", kPrefixLength) == 0 || std::strncmp(url, "vrmlscript:", kPrefixLength) == 0)
      return std::make_unique<ScriptJS>(node, url + kPrefixLength);
  }
  return nullptr;
}
