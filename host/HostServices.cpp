/*
 * Hands help requests and warnings to the host as finished text; a null topic becomes an empty
 * one.
 */
#include "host/HostServices.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void showHelp(const char* topic) {
  const std::string command =
      std::string("helpview(fullfile(docroot, 'toolbox', 'lm', 'lm.map'), '") + (topic ? topic : "") + "');";
  nxArray* in[1] = {nxCreateString(command.c_str())};
  // While the flag is set, a failing eval returns here, so the cleanup below still runs.
  nuxSetTrapFlag(1);
  nuxCallKALDOR(0, nullptr, 1, in, "eval");
  nuxSetTrapFlag(0);
  nxDestroyArray(in[0]);
}

void printWarning(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  nuxWarnMsgTxt(text);
}
