// Start-up, shut-down and the poll of the module, and the settings read at
// start-up.
#ifndef LM_HOST_STARTUP_H
#define LM_HOST_STARTUP_H

#include "kaldor/nux.h"

#include <string>

// Module-wide settings, read from the host's preferences at start-up (and read
// again when a failed start-up is repeated). They stay until unload.
struct ModuleSettings {
  int httpPort = 8123;
  int lmPort = 8124;
  int transportTimeout = 10;  // seconds
  int scriptTimeout = 10;     // seconds one script call may run; 0 or less: no limit
  bool boolAsText = false;     // DataTypeBool "char": booleans go out as "on"/"off"
  bool int32AsDouble = false;  // DataTypeInt32 "double"
  bool floatAsDouble = false;  // DataTypeFloat "double"
  bool verbose = false;        // Verbose "on": engine debug messages are printed
  std::string moduleDirectory;
  std::string resourceDirectory;  // "<module directory>/../resource/"
  std::string pageDirectory;      // "<module directory>/../mainpage/"
};

const ModuleSettings& moduleSettings();

// The one-time start-up, run by the entry point until it returns once. Raises
// a host error when a step fails; the module then counts as not started.
void initializeModule();

// True once a start-up has returned, until the exit hook runs.
bool moduleStarted();

// The exit hook registered with the host. It leaves the module as a new load
// finds it (no worlds, figures or watches, ids from 1, default settings,
// engine messages on the standard error stream): hosts load the module again
// after it, and its libraries are never really unmapped, so the next call
// runs start-up on top of what the hook left.
void shutdownModule();

// The poll: servers, world ticks and redraws, held panel buttons, window
// messages. Also the handler of DrawNow, so it takes (and ignores) the call
// values.
void pollAndRedraw(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);
inline void pollAndRedraw() { pollAndRedraw(0, nullptr, 0, nullptr); }

#endif  // LM_HOST_STARTUP_H
