// The module's HTTP and LMP servers, as start-up, the poll and shut-down
// drive them.
//
// These three calls are the whole contract between the module's life cycle
// and its servers:
// - startServers: start-up's last steps. Creates the HTTP server on the
//   HttpPort setting with the world registry and the page directory as its
//   document root, then the LMP server on LmPort. A server that cannot start
//   gives the host warning "LM:httperr" "Could not start HTTP server: %s" or
//   "LM:lmperr" "Could not start LMP server: %s" and stays absent; it is not
//   tried again while the module stays loaded (start-up may run again after
//   a failed first run: a second call must not start anything twice).
// - pollServers: the poll's first step, run by every poll (the timer,
//   DrawNow, captures, new figures, block steps), possibly nested inside
//   another poll. Polls the HTTP server, then the LMP server; a socket
//   failure becomes "LM:httperr" "HTTP I/O error: %s" or "LM:lmperr"
//   "LMP I/O error: %s" and the poll goes on. Never raises a host error.
// - stopServers: shut-down, after the figures are gone and the timer is
//   stopped. Deletes the HTTP server, then the LMP server; the start-up of
//   a module loaded again tries both again.
#ifndef LM_HOST_SERVERS_H
#define LM_HOST_SERVERS_H

void startServers();
void pollServers();
void stopServers();

class LmHttpServer;
class LmpServer;
// The servers while they run; null before start-up, after shut-down and for
// a server that could not start.
LmHttpServer* runningHttpServer();
LmpServer* runningLmpServer();

#endif  // LM_HOST_SERVERS_H
