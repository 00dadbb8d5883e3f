/*
 * Owns the two network servers and gives both the same adapter over the world registry, so they
 * look worlds up by id in the live table. Starting, polling and stopping share two owning
 * pointers, where null means the server is absent and its poll is skipped.
 */
#include "host/Servers.h"

#include "host/Messages.h"
#include "host/NodeAccess.h"
#include "host/Registries.h"
#include "host/Startup.h"

#include "net/LmHttpServer.h"
#include "net/LmpServer.h"
#include "net/ServedWorlds.h"
#include "net/SocketException.h"

#include "kaldor/nux.h"

#include <memory>

namespace {

// The servers see the host's world registry through this.
class RegistryWorlds final : public ServedWorlds {
public:
  VrmlScene* findWorld(std::uint32_t id) const override { return worldRegistry().find(id); }
  std::vector<std::uint32_t> worldIds() const override { return worldRegistry().ids(); }
  // A remote client's field event goes to the world's recording as a host
  // write does.
  void recordFieldEvent(VrmlScene& world, const char* nodeName, const char* fieldName,
                        const VrmlField& value) override {
    recordHostFieldWrite(world, nodeName, fieldName, value);
  }
};

// Both servers are built with this object. It is declared before them, so at static destruction it
// outlives a server that is still held.
RegistryWorlds gWorlds;
std::unique_ptr<LmHttpServer> gHttp;
std::unique_ptr<LmpServer> gLmp;
bool gStartTried = false;

}  // namespace

void startServers() {
  if (gStartTried) return;
  gStartTried = true;
  const ModuleSettings& settings = moduleSettings();
  try {
    // If the constructor throws, gHttp stays null, which pollServers and runningHttpServer treat
    // as not running.
    gHttp = std::make_unique<LmHttpServer>(settings.httpPort, gWorlds);
    gHttp->setDocumentRoot(settings.pageDirectory);
    gHttp->setClientSettings(settings.lmPort, settings.verbose);
  } catch (const SocketException& e) {
    nuxWarnMsgIdAndTxt(lm::kIdHttpErr, "Could not start HTTP server: %s", e.message());
  }
  // This try block is separate so that a socket failure of the HTTP server does not keep the LMP
  // server from starting.
  try {
    gLmp = std::make_unique<LmpServer>(settings.lmPort, gWorlds, settings.transportTimeout);
  } catch (const SocketException& e) {
    nuxWarnMsgIdAndTxt(lm::kIdLmpErr, "Could not start LMP server: %s", e.message());
  }
}

void pollServers() {
  if (gHttp) {
    try {
      gHttp->poll();
    } catch (const SocketException& e) {
      nuxWarnMsgIdAndTxt(lm::kIdHttpErr, "HTTP I/O error: %s", e.message());
    }
  }
  if (gLmp) {
    try {
      gLmp->poll();
    } catch (const SocketException& e) {
      nuxWarnMsgIdAndTxt(lm::kIdLmpErr, "LMP I/O error: %s", e.message());
    }
  }
}

void stopServers() {
  gHttp.reset();
  gLmp.reset();
  // A module loaded again tries its servers again.
  gStartTried = false;
}

// The pointer is borrowed: stopServers deletes the server behind it, so callers should ask again
// rather than keep it.
LmHttpServer* runningHttpServer() { return gHttp.get(); }
LmpServer* runningLmpServer() { return gLmp.get(); }
