// The module runs without servers until they are built: each call below then
// has nothing to drive.
#include "host/Servers.h"

void startServers() {}
void pollServers() {}
void stopServers() {}
