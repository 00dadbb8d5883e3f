/*
 * Formats each reported message into a string and appends it to the list for its severity, where
 * tests read or search it. Construction saves the current activeSystem and destruction puts it
 * back, so nested instances must be destroyed in the reverse order of their creation.
 */
#include "CapturedMessages.h"

#include <algorithm>
#include <cstdarg>

namespace {

std::string formatted(const char* format, va_list args) {
  char buffer[System::kBufferSize];
  System::vformat(buffer, sizeof buffer, format, args);
  return buffer;
}

bool anyHas(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

}  // namespace

// Works only inside a variadic method whose last named parameter is called format, because
// va_start has to name that parameter; va_end must follow in the same function.
#define LM_CAPTURE(list)                   \
  va_list args;                            \
  va_start(args, format);                  \
  list.push_back(formatted(format, args)); \
  va_end(args)

CapturedMessages::CapturedMessages() : previous_(activeSystem) { activeSystem = this; }
CapturedMessages::~CapturedMessages() { activeSystem = previous_; }

void CapturedMessages::reportError(const char* format, ...) { LM_CAPTURE(errors); }
void CapturedMessages::reportWarning(const char* format, ...) { LM_CAPTURE(warnings); }
void CapturedMessages::reportInfo(const char* format, ...) { LM_CAPTURE(infos); }
void CapturedMessages::reportDebug(const char* format, ...) {
  ++debugCount;
  LM_CAPTURE(debug);
}
bool CapturedMessages::warned(const std::string& part) const { return anyHas(warnings, part); }
bool CapturedMessages::debugged(const std::string& part) const { return anyHas(debug, part); }
