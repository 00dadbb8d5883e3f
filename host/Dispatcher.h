// The module's command table and the routing of every host call.
#ifndef LM_HOST_DISPATCHER_H
#define LM_HOST_DISPATCHER_H

#include "kaldor/nux.h"

// Every command handler gets the call values unchanged: the command name stays
// input 1 and its own arguments follow.
using CommandHandler = void (*)(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

struct CommandRow {
  const char* name;
  CommandHandler handler;
};

// The 38 commands in their fixed order; the order decides prefix matching.
const CommandRow* commandTable();
int commandCount();

enum class CommandMatch { Found, Ambiguous, NotFound };

// Matches a command name case-insensitively: a row whose whole name equals the
// given name wins at once; otherwise the one row of which the name is a shorter
// prefix; two such rows make it ambiguous (unless an exact row follows). `row`
// is set when Found.
CommandMatch matchCommand(const char* name, const CommandRow** row);

// True when the call is a command (it then runs dispatchCommand); false when it
// is the simulation block's set-up in command-line form.
bool routeHostCall(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

// Finds the command named by input 1 and calls its handler.
void dispatchCommand(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

#endif  // LM_HOST_DISPATCHER_H
