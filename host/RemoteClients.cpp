#include "host/RemoteClients.h"

RemoteClients& remoteClients() {
  static RemoteClients clients;
  return clients;
}

// No LMP server runs in this build, so no world has remote clients.
int RemoteClients::countClients(uint32_t) const { return 0; }

void RemoteClients::worldReloaded(uint32_t) {}
