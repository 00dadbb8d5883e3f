#include "host/RemoteClients.h"

#include "host/Messages.h"
#include "host/NodeAccess.h"
#include "host/Registries.h"
#include "host/Servers.h"

#include "net/LmpServer.h"
#include "net/SocketException.h"

#include "kaldor/nux.h"

namespace {

// Runs one message to the world's clients when the LMP server runs.
template <class Push>
void pushToClients(Push&& push) {
  LmpServer* server = runningLmpServer();
  if (!server) return;
  try {
    push(*server);
  } catch (const SocketException& e) {
    nuxWarnMsgIdAndTxt(lm::kIdLmpErr, "LMP I/O error: %s", e.message());
  }
}

}  // namespace

RemoteClients& remoteClients() {
  static RemoteClients clients;
  return clients;
}

int RemoteClients::countClients(uint32_t worldId) const {
  const LmpServer* server = runningLmpServer();
  const VrmlScene* world = worldRegistry().find(worldId);
  return server && world ? server->countClients(*world) : 0;
}

void RemoteClients::worldReloaded(uint32_t worldId) {
  if (const VrmlScene* world = worldRegistry().find(worldId))
    pushToClients([&](LmpServer& server) { server.pushReload(*world); });
}

// The clients read the field's value from the node when the message goes
// out, after waiting for their acknowledgements: a field event that arrives
// meanwhile is what they are told.
void notifyFieldChanged(VrmlScene& world, const char* nodeName, const char* fieldName, const VrmlField&) {
  pushToClients([&](LmpServer& server) { server.pushFieldChange(world, nodeName, fieldName); });
}

void notifyNodeAdded(VrmlScene& world, const char* parentName, const char* parentField, const char* nodeName,
                     const char* typeName) {
  pushToClients(
      [&](LmpServer& server) { server.pushNodeAdded(world, parentName, parentField, nodeName, typeName); });
}

void notifyWatch(VrmlScene& world, const char* nodeName, const char* fieldName, bool on) {
  pushToClients([&](LmpServer& server) { server.pushWatch(world, nodeName, fieldName, on); });
}
