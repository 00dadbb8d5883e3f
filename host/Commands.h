// The handlers of the 38 host commands, in table order. Each is defined beside
// the behaviour it drives.
#ifndef LM_HOST_COMMANDS_H
#define LM_HOST_COMMANDS_H

#include "kaldor/nux.h"

// Expands to the head of a handler with the CommandHandler signature. The same macro therefore
// declares a handler here, followed by a semicolon, and opens its definition in a source file,
// followed by a body. That body takes the names nlhs, plhs, nrhs and prhs from the macro. The
// command name is still in prhs[0], so a handler's own arguments begin at prhs[1].
#define LM_COMMAND(name) void name(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[])

LM_COMMAND(cmdGetAllFigures);
LM_COMMAND(cmdGetOpenGLProperties);
LM_COMMAND(cmdReload);
LM_COMMAND(cmdAddNode);
LM_COMMAND(cmdRemoveNode);
LM_COMMAND(cmdCaptureFigure);
LM_COMMAND(cmdDrawNow);
LM_COMMAND(cmdGetWatch);
LM_COMMAND(cmdSetWatch);
LM_COMMAND(cmdLoadScene);
LM_COMMAND(cmdViewScene);
LM_COMMAND(cmdRemoveScene);
LM_COMMAND(cmdRemoveView);
LM_COMMAND(cmdSceneByFilename);
LM_COMMAND(cmdSceneValid);
LM_COMMAND(cmdSceneOpen);
LM_COMMAND(cmdSceneClose);
LM_COMMAND(cmdListViews);
LM_COMMAND(cmdSceneFromView);
LM_COMMAND(cmdSetField);
LM_COMMAND(cmdGetField);
LM_COMMAND(cmdNodeExists);
LM_COMMAND(cmdNodeType);
LM_COMMAND(cmdListScenes);
LM_COMMAND(cmdListNodeFields);
LM_COMMAND(cmdListSceneNodes);
LM_COMMAND(cmdSaveSceneRecord);
LM_COMMAND(cmdGetCallbackFigure);
LM_COMMAND(cmdGetCurrentFigure);
LM_COMMAND(cmdGetFigureProperty);
LM_COMMAND(cmdSetFigureProperty);
LM_COMMAND(cmdGetSceneProperty);
LM_COMMAND(cmdSetSceneProperty);
LM_COMMAND(cmdGenerateFile);
LM_COMMAND(cmdSaveScene);
LM_COMMAND(cmdEnumFigureProperties);
LM_COMMAND(cmdGetSceneSimpleChain);
LM_COMMAND(cmdGetRemoteCount);

#endif  // LM_HOST_COMMANDS_H
