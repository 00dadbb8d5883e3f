// Commands whose behaviour is not built yet. Each row of the command table
// exists from the start; a command moves out of this file when its handler is
// written beside the behaviour it drives.
#include "host/Commands.h"
#include "host/Dispatcher.h"

#define LM_PENDING(name) \
  LM_COMMAND(name) { commandNotAvailable(nlhs, plhs, nrhs, prhs); }

LM_PENDING(cmdGetFigureProperty)
LM_PENDING(cmdSetFigureProperty)
LM_PENDING(cmdEnumFigureProperties)
