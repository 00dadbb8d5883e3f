// The remote clients of the worlds, as the host commands see them.
//
// Commands tell remote clients about reloads, field changes, watches and
// added nodes, and ask how many clients a world has. Those messages go to
// the LMP server when it runs; without it (it failed to start, or is not
// part of this build) there are no clients and nothing is sent. The
// commands call these operations unconditionally.
#ifndef LM_HOST_REMOTECLIENTS_H
#define LM_HOST_REMOTECLIENTS_H

#include <cstdint>

class RemoteClients {
public:
  // The number of clients attached to the world.
  int countClients(uint32_t worldId) const;
  // The world was read again: its clients must fetch it anew.
  void worldReloaded(uint32_t worldId);
};

RemoteClients& remoteClients();

#endif  // LM_HOST_REMOTECLIENTS_H
