// The world commands: create, find, open, close, reload, save and delete
// worlds, and the facts about a world a host program asks for.
#include "host/Arguments.h"
#include "host/Commands.h"
#include "host/Messages.h"
#include "host/Registries.h"
#include "host/RemoteClients.h"

#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An id read straight from the argument, without the registry lookup.
VrmlScene* worldById(const nxArray* a) { return worldRegistry().find(idFromArray(a)); }

// Errors raised below must not leave the text of a world behind: the error
// ends the call at once, so the texts are built before any check that may
// raise and handed to the host only as "%s" arguments.
void requireOpen(const VrmlScene* world) {
  if (!world->isOpen()) nuxErrMsgIdAndTxt(lm::kIdWorldNotOpen, "%s", "World is not open.");
}

// The last close of a world deletes its figures, whose DeleteFcn callbacks
// may ask to open or delete that same world while it is being emptied. What
// they ask is done once the close has returned, in the order they asked.
enum class Deferred { kOpen, kRemove };
struct ClosingWorld {
  uint32_t id;
  std::vector<Deferred> asked;
};
std::vector<ClosingWorld> gClosing;

ClosingWorld* closingWorld(uint32_t id) {
  for (ClosingWorld& c : gClosing)
    if (c.id == id) return &c;
  return nullptr;
}

void openWorld(VrmlScene* world) {
  std::string failure;
  try {
    world->open();
  } catch (const VrmlLoadingError& e) {
    failure = e.message();
  }
  if (!failure.empty()) nuxErrMsgIdAndTxt(lm::kIdVrmlFileError, "Error reading VRML file: %s", failure.c_str());
}

void removeWorld(uint32_t id, VrmlScene* world) {
  if (world->openCount() >= 1)
    nuxErrMsgIdAndTxt(lm::kIdWorldIsOpen, "%s", "Cannot delete an open world.");
  delete world;
  worldRegistry().remove(id);
}

// Closes the world; a last close answers what its callbacks asked of the
// world meanwhile. Nothing raises while the world closes: callbacks run
// trapped.
std::vector<Deferred> closeWorld(uint32_t id, VrmlScene* world) {
  if (world->openCount() != 1 || closingWorld(id)) {
    world->close();
    return {};
  }
  gClosing.push_back({id, {}});
  world->close();
  // Found again: closes of other worlds, nested in the callbacks, came and
  // went meanwhile.
  const auto it = std::find_if(gClosing.begin(), gClosing.end(), [id](const ClosingWorld& c) { return c.id == id; });
  std::vector<Deferred> asked = std::move(it->asked);
  gClosing.erase(it);
  return asked;
}

}  // namespace

LM_COMMAND(cmdLoadScene) {
  checkArguments(nlhs, nrhs, prhs, 1, "s");
  const std::string file = stringArg(prhs[1]);
  const uint32_t id = worldRegistry().add(new VrmlScene(file.c_str()));
  if (nlhs > 0) plhs[0] = nxCreateDoubleScalar(id);
}

LM_COMMAND(cmdRemoveScene) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  const uint32_t id = idFromArray(prhs[1]);
  VrmlScene* world = worldRegistry().find(id);
  if (!world) return;
  if (ClosingWorld* closing = closingWorld(id)) return closing->asked.push_back(Deferred::kRemove);
  removeWorld(id, world);
}

LM_COMMAND(cmdSceneByFilename) {
  checkArguments(nlhs, nrhs, prhs, 1, "s");
  std::string name = stringArg(prhs[1]);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (nlhs < 1) return;
  uint32_t found = 0;
  for (const uint32_t id : worldRegistry().ids()) {
    const VrmlScene* world = worldRegistry().find(id);
    const char* url = world ? world->worldUrl() : nullptr;
    if (url && name == url) {
      found = id;
      break;
    }
  }
  plhs[0] = nxCreateDoubleScalar(found);
}

LM_COMMAND(cmdSceneValid) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  if (nlhs < 1) return;
  plhs[0] = nxCreateLogicalScalar(worldById(prhs[1]) != nullptr);
}

LM_COMMAND(cmdSceneOpen) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  VrmlScene* world = getWorldArg(prhs[1]);
  if (ClosingWorld* closing = closingWorld(idFromArray(prhs[1]))) return closing->asked.push_back(Deferred::kOpen);
  openWorld(world);
}

LM_COMMAND(cmdSceneClose) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  VrmlScene* world = getWorldArg(prhs[1]);
  const uint32_t id = idFromArray(prhs[1]);
  for (const Deferred asked : closeWorld(id, world)) {
    // An earlier request may have deleted it.
    if (!(world = worldRegistry().find(id))) break;
    if (asked == Deferred::kOpen)
      openWorld(world);
    else
      removeWorld(id, world);
  }
}

LM_COMMAND(cmdListScenes) {
  checkArguments(nlhs, nrhs, prhs, 1, "");
  if (nlhs < 1) return;
  const WorldRegistry& worlds = worldRegistry();
  nxArray* ids = nxCreateDoubleMatrix(worlds.size(), 1, nxREAL);
  worlds.listIdsAsDoubles(worlds.size(), nxGetPr(ids));
  plhs[0] = ids;
}

LM_COMMAND(cmdReload) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  VrmlScene* world = getWorldArg(prhs[1]);
  // A world that is not open has nothing to read again; the command then
  // succeeds and does nothing.
  if (!world->isOpen()) return;
  if (!world->reload()) nuxErrMsgIdAndTxt(lm::kIdErrorReadingFile, "%s", "Error reading VRML file.");
  remoteClients().worldReloaded(idFromArray(prhs[1]));
}

LM_COMMAND(cmdSaveScene) {
  checkArguments(nlhs, nrhs, prhs, 0, "ds");
  VrmlScene* world = getWorldArg(prhs[1]);
  requireOpen(world);
  const std::string file = stringArg(prhs[2]);
  if (!world->save(file.c_str())) nuxErrMsgIdAndTxt(lm::kIdErrorWritingFile, "%s", "Error writing VRML file.");
}

LM_COMMAND(cmdSaveSceneRecord) {
  checkArguments(nlhs, nrhs, prhs, 0, "d");
  if (!getWorldArg(prhs[1])->saveRecording()) nuxErrMsgIdAndTxt("", "%s", "Can't open file for writing.");
}

LM_COMMAND(cmdGenerateFile) {
  checkArguments(nlhs, nrhs, prhs, 1, "ss");
  const std::string pattern = stringArg(prhs[1]);
  const std::string file = stringArg(prhs[2]);
  char* expanded = activeSystem->expandFilePattern(pattern.c_str(), file.c_str());
  // No name means no file could be made: the answer is then an empty text.
  plhs[0] = nxCreateString(expanded ? expanded : "");
  delete[] expanded;
}

LM_COMMAND(cmdGetSceneSimpleChain) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  VrmlScene* world = getWorldArg(prhs[1]);
  requireOpen(world);
  std::ostringstream chain;
  world->writeSimpleChain(chain);
  plhs[0] = nxCreateString(chain.str().c_str());
}

LM_COMMAND(cmdGetRemoteCount) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  getWorldArg(prhs[1]);
  plhs[0] = nxCreateDoubleScalar(remoteClients().countClients(idFromArray(prhs[1])));
}
