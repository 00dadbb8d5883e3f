#include "host/SystemNux.h"

#include "host/Messages.h"
#include "kaldor/nux.h"

#include <cstdarg>

// Engine messages are formatted once into a bounded text; the host then gets
// that text as a "%s" argument, so a percent sign in a message reaches it
// unchanged.
#define LM_FORMAT_MESSAGE(text, format)                     \
  char text[System::kBufferSize];                           \
  do {                                                      \
    va_list args;                                           \
    va_start(args, format);                                 \
    System::vformat(text, sizeof text, format ? format : "", args); \
    va_end(args);                                           \
  } while (0)

SystemNux& systemNux() {
  static SystemNux instance;
  return instance;
}

void SystemNux::reportError(const char* format, ...) {
  LM_FORMAT_MESSAGE(text, format);
  nuxWarnMsgIdAndTxt(lm::kIdEngineErr, "%s", text);
}

void SystemNux::reportWarning(const char* format, ...) {
  LM_FORMAT_MESSAGE(text, format);
  nuxWarnMsgIdAndTxt(lm::kIdEngineWarn, "%s", text);
}

void SystemNux::reportInfo(const char* format, ...) {
  LM_FORMAT_MESSAGE(text, format);
  nuxPrintf("%s", text);
}

void SystemNux::reportDebug(const char* format, ...) {
  if (!verbose_) return;
  LM_FORMAT_MESSAGE(text, format);
  nuxPrintf("LM: %s\n", text);
}
