// The remote clients of the worlds, as the host commands see them.
//
// Commands tell remote clients about reloads, field changes, watches and
// added nodes (the field and node messages go through the notify calls of
// NodeAccess.h), and ask how many clients a world has. Those messages go to
// the LMP server when it runs; without it (it could not start) there are no
// clients and nothing is sent. Each message first waits until the world's
// clients have acknowledged what they were sent. A socket failure becomes the
// host warning "LM:lmperr" "LMP I/O error: %s" and the command goes on:
// nothing here raises a host error.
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
