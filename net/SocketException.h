// The failures of the module's sockets and of its HTTP server. Both carry only
// a message (at most 511 characters) and are caught where server work enters:
// start-up, the poll and the host commands that reach remote clients.
#ifndef LM_NET_SOCKETEXCEPTION_H
#define LM_NET_SOCKETEXCEPTION_H

#include "vrml/parser/VrmlException.h"

// A socket call failed; the message names what was being done.
class SocketException : public VrmlException {
public:
  using VrmlException::VrmlException;
};

// A request could not be read or a file could not be served. The server
// closes the connection without an answer.
class HttpException : public SocketException {
public:
  using SocketException::SocketException;
};

#endif  // LM_NET_SOCKETEXCEPTION_H
