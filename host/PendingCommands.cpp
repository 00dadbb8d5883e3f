// Commands whose behaviour is not built yet. Each row of the command table
// exists from the start; a command moves out of this file when its handler is
// written beside the behaviour it drives.
#include "host/Commands.h"
#include "host/Dispatcher.h"

#define LM_PENDING(name) \
  LM_COMMAND(name) { commandNotAvailable(nlhs, plhs, nrhs, prhs); }

LM_PENDING(cmdGetAllFigures)
LM_PENDING(cmdGetOpenGLProperties)
LM_PENDING(cmdReload)
LM_PENDING(cmdAddNode)
LM_PENDING(cmdRemoveNode)
LM_PENDING(cmdCaptureFigure)
LM_PENDING(cmdGetWatch)
LM_PENDING(cmdSetWatch)
LM_PENDING(cmdLoadScene)
LM_PENDING(cmdViewScene)
LM_PENDING(cmdRemoveScene)
LM_PENDING(cmdRemoveView)
LM_PENDING(cmdSceneByFilename)
LM_PENDING(cmdSceneValid)
LM_PENDING(cmdSceneOpen)
LM_PENDING(cmdSceneClose)
LM_PENDING(cmdListViews)
LM_PENDING(cmdSceneFromView)
LM_PENDING(cmdSetField)
LM_PENDING(cmdGetField)
LM_PENDING(cmdNodeExists)
LM_PENDING(cmdNodeType)
LM_PENDING(cmdListScenes)
LM_PENDING(cmdListNodeFields)
LM_PENDING(cmdListSceneNodes)
LM_PENDING(cmdSaveSceneRecord)
LM_PENDING(cmdGetCallbackFigure)
LM_PENDING(cmdGetCurrentFigure)
LM_PENDING(cmdGetFigureProperty)
LM_PENDING(cmdSetFigureProperty)
LM_PENDING(cmdGetSceneProperty)
LM_PENDING(cmdSetSceneProperty)
LM_PENDING(cmdGenerateFile)
LM_PENDING(cmdSaveScene)
LM_PENDING(cmdEnumFigureProperties)
LM_PENDING(cmdGetSceneSimpleChain)
LM_PENDING(cmdGetRemoteCount)
