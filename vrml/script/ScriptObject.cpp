#include "vrml/script/ScriptObject.h"

#include "vrml/fields/VrmlMFString.h"
#include "vrml/script/ScriptJS.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPrefixLength = 11;
// A script file larger than this is no program we run.
constexpr std::size_t kMaxScriptFileBytes = std::size_t(16) << 20;

bool hasProgramPrefix(const char* url) {
  return std::strncmp(url, "javascript:", kPrefixLength) == 0 || std::strncmp(url, "vrmlscript:", kPrefixLength) == 0;
}

// Whether the entry's path (before any query or fragment) ends in ".js".
bool namesScriptFile(const char* url) {
  const std::size_t n = std::strcspn(url, "?#");
  return n >= 3 && url[n - 3] == '.' && std::tolower(static_cast<unsigned char>(url[n - 2])) == 'j' &&
         std::tolower(static_cast<unsigned char>(url[n - 1])) == 's';
}

// The text of the script file url names, read against base; false when it
// cannot be read, with the resolved url in failed.
bool readScriptFile(const char* url, const Doc2& base, std::string& text, std::string& failed) {
  Doc2 doc(url, &base);
  if (doc.url()) {
    Doc2InputStream in(doc);
    if (in) {
      text.clear();
      char chunk[64 * 1024];
      while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (text.size() + std::size_t(in.gcount()) > kMaxScriptFileBytes) break;
        text.append(chunk, std::size_t(in.gcount()));
      }
      // A text with a NUL byte would end early as a program.
      if (in.eof() && text.find('\0') == std::string::npos) return true;
    }
  }
  failed = doc.url() ? doc.url() : url;
  return false;
}

}  // namespace

ScriptObject::~ScriptObject() = default;

std::unique_ptr<ScriptObject> ScriptObject::makeEngine(VrmlNodeScript* node, const VrmlMFString& urls,
                                                       const Doc2* base) {
  // Files that do not read are passed over quietly when a later entry gives
  // the program (a file with the program written out after it as a
  // fallback); without one, the first is reported.
  std::string firstFailed;
  for (int i = 0; i < urls.size(); ++i) {
    const char* url = urls.element(i);
    if (!url) continue;
    if (hasProgramPrefix(url)) return std::make_unique<ScriptJS>(node, url + kPrefixLength);
    std::string text, failed;
    if (base && namesScriptFile(url)) {
      if (readScriptFile(url, *base, text, failed)) return std::make_unique<ScriptJS>(node, text.c_str());
      if (firstFailed.empty()) firstFailed = failed;
    }
  }
  if (!firstFailed.empty()) activeSystem->reportWarning("Could not load Script URL: %s", firstFailed.c_str());
  return nullptr;
}
