/*
 * Routes a host call to the handler that its first input names. routeHostCall tells a command from
 * a block set-up by the types of inputs 1 and 4 and passes commands to dispatchCommand, which
 * checks and copies the name, has matchCommand search a constant table, and calls the row's
 * handler. A failed check raises a host error that does not return, so later steps rely on the
 * earlier ones. Nothing is kept between calls.
 */
#include "host/Dispatcher.h"

#include "host/Block.h"
#include "host/Commands.h"
#include "host/Messages.h"

#include <cctype>
#include <cstring>

namespace {

const CommandRow kCommands[] = {
    {"GetAllFigures", cmdGetAllFigures},
    {"GetOpenGLProperties", cmdGetOpenGLProperties},
    {"Reload", cmdReload},
    {"AddNode", cmdAddNode},
    {"RemoveNode", cmdRemoveNode},
    {"CaptureFigure", cmdCaptureFigure},
    {"DrawNow", cmdDrawNow},
    {"GetWatch", cmdGetWatch},
    {"SetWatch", cmdSetWatch},
    {"LMX3LoadScene", cmdLoadScene},
    {"LMX3ViewScene", cmdViewScene},
    {"LMX3RemoveScene", cmdRemoveScene},
    {"LMX3RemoveView", cmdRemoveView},
    {"LMX3SceneByFilename", cmdSceneByFilename},
    {"LMX3SceneValid", cmdSceneValid},
    {"LMX3SceneOpen", cmdSceneOpen},
    {"LMX3SceneClose", cmdSceneClose},
    {"LMX3ListViews", cmdListViews},
    {"LMX3SceneFromView", cmdSceneFromView},
    {"LMX3SetField", cmdSetField},
    {"LMX3GetField", cmdGetField},
    {"LMX3NodeExists", cmdNodeExists},
    {"LMX3NodeType", cmdNodeType},
    {"LMX3ListScenes", cmdListScenes},
    {"LMX3ListNodeFields", cmdListNodeFields},
    {"ListSceneNodes", cmdListSceneNodes},
    {"SaveSceneRecord", cmdSaveSceneRecord},
    {"GetCallbackFigure", cmdGetCallbackFigure},
    {"GetCurrentFigure", cmdGetCurrentFigure},
    {"GetFigureProperty", cmdGetFigureProperty},
    {"SetFigureProperty", cmdSetFigureProperty},
    {"GetSceneProperty", cmdGetSceneProperty},
    {"SetSceneProperty", cmdSetSceneProperty},
    {"GenerateFile", cmdGenerateFile},
    {"SaveScene", cmdSaveScene},
    {"EnumFigureProperties", cmdEnumFigureProperties},
    {"GetSceneSimpleChain", cmdGetSceneSimpleChain},
    {"GetRemoteCount", cmdGetRemoteCount},
};
constexpr int kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);
static_assert(kCommandCount == 38, "the command table has 38 rows");

// Case-insensitive comparison of the first n characters.
bool equalsIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the unsigned copies.
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
    // Both texts end here, so reading on would pass their terminators.
    if (ca == 0) return true;
  }
  return true;
}

}  // namespace

const CommandRow* commandTable() { return kCommands; }
int commandCount() { return kCommandCount; }

CommandMatch matchCommand(const char* name, const CommandRow** row) {
  const size_t length = std::strlen(name);
  const CommandRow* candidate = nullptr;
  bool ambiguous = false;
  for (const CommandRow& r : kCommands) {
    const size_t rowLength = std::strlen(r.name);
    // An empty name would be a prefix of every row and come out ambiguous; dispatchCommand rejects
    // it beforehand.
    if (length > rowLength || !equalsIgnoringCase(name, r.name, length)) continue;
    if (length == rowLength) {
      *row = &r;
      return CommandMatch::Found;
    }
    // The scan goes on after a second prefix match because an exact row may still come:
    // "SaveScene" first meets "SaveSceneRecord" as a prefix and then wins on its own, later row.
    if (candidate)
      ambiguous = true;
    else
      candidate = &r;
  }
  if (ambiguous) return CommandMatch::Ambiguous;
  if (!candidate) return CommandMatch::NotFound;
  *row = candidate;
  return CommandMatch::Found;
}

bool routeHostCall(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  // A text in input 1 makes the call a command even when input 4 is numeric. With fewer than four
  // inputs it is a command too, and a first input that is not text then fails in dispatchCommand.
  if (nrhs >= 4 && !nxIsChar(prhs[0]) && nxIsNumeric(prhs[3])) return false;
  dispatchCommand(nlhs, plhs, nrhs, prhs);
  return true;
}

void dispatchCommand(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  if (nrhs < 1) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", lm::kMsgNotEnoughInputs);
  if (!nxIsChar(prhs[0]) || nxIsEmpty(prhs[0]))
    nuxErrMsgIdAndTxt(lm::kIdInvalidFn, "%s", lm::kMsgFunctionName);

  // The table's longest name has 20 letters: a longer name can match no row,
  // and a name that does not fit the buffer is longer than that.
  char name[64];
  if (nxGetString(prhs[0], name, sizeof name) != 0)
    nuxErrMsgIdAndTxt(lm::kIdInvalidFn, "%s", lm::kMsgInvalidFunction);

  const CommandRow* row = nullptr;
  switch (matchCommand(name, &row)) {
    case CommandMatch::Ambiguous:
      // No break is needed after an error, and row is set once the switch is left.
      nuxErrMsgIdAndTxt(lm::kIdInvalidFn, "%s", lm::kMsgAmbiguousFunction);
    case CommandMatch::NotFound:
      nuxErrMsgIdAndTxt(lm::kIdInvalidFn, "%s", lm::kMsgInvalidFunction);
    case CommandMatch::Found:
      break;
  }
  row->handler(nlhs, plhs, nrhs, prhs);
}
