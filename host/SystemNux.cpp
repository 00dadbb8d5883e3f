#include "host/SystemNux.h"

#include "host/Messages.h"
#include "kaldor/nux.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Engine messages are formatted once into a bounded text; the host then gets
// that text as a "%s" argument, so a percent sign in a message reaches it
// unchanged.
constexpr size_t kMessageSize = 1024;

void formatMessage(char (&text)[kMessageSize], const char* format, va_list args) {
  if (!format) format = "";
  std::vsnprintf(text, sizeof text, format, args);
}

}  // namespace

SystemNux& systemNux() {
  static SystemNux instance;
  return instance;
}

void SystemNux::reportError(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  formatMessage(text, format, args);
  va_end(args);
  nuxWarnMsgIdAndTxt(lm::kIdEngineErr, "%s", text);
}

void SystemNux::reportWarning(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  formatMessage(text, format, args);
  va_end(args);
  nuxWarnMsgIdAndTxt(lm::kIdEngineWarn, "%s", text);
}

void SystemNux::reportInfo(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  formatMessage(text, format, args);
  va_end(args);
  nuxPrintf("%s", text);
}

void SystemNux::reportDebug(const char* format, ...) {
  if (!verbose_) return;
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  formatMessage(text, format, args);
  va_end(args);
  nuxPrintf("LM: %s\n", text);
}
