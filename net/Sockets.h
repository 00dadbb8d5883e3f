// The module's sockets: a listening TCP socket, one accepted TCP connection
// and a bound UDP socket, all IPv4 and bound to every local address.
//
// The servers run on the host's thread, between host calls, so no call here
// may hang: every socket is non-blocking, and the only waits are explicit
// ones with a timeout the caller gives. Sends never raise SIGPIPE, which
// would kill the host's whole process when a peer went away.
//
// Failures throw SocketException with the messages the servers pass on as
// host warnings ("Could not create socket", "Could not bind socket to port",
// "I/O error reading from socket", ...). A constructor that throws leaves no
// open descriptor behind.
#ifndef LM_NET_SOCKETS_H
#define LM_NET_SOCKETS_H

#include "net/SocketAddress.h"

#include <cstddef>
#include <memory>

class StreamSocket;

class ServerSocket {
public:
  // Connections the system completes and holds until the server accepts
  // them: as many as the HTTP server has slots, so a full set of clients
  // reconnecting at once waits for the next poll, not for TCP's retransmits.
  static constexpr int kBacklog = 64;

  // Listens on port (0: a free port the system picks; see port()).
  explicit ServerSocket(int port);
  ~ServerSocket();
  ServerSocket(const ServerSocket&) = delete;
  ServerSocket& operator=(const ServerSocket&) = delete;

  // Whether a connection is waiting, without waiting for one. Throws "I/O
  // error while scanning socket" when the socket cannot be tested.
  bool hasPendingConnection() const;
  // The next waiting connection, or null when none could be taken (none
  // waiting, or the system refused, for example for lack of descriptors).
  std::unique_ptr<StreamSocket> accept();
  // The port the socket is bound to.
  int port() const noexcept;

private:
  int fd_;
};

class StreamSocket {
public:
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // The bytes that can be read now without waiting; 0 when none or unknown.
  std::size_t bytesAvailable() const noexcept;

  // receive()'s answer when the peer closed its side.
  static constexpr long kClosed = -1;
  // Copies up to size bytes that have arrived into buffer, without waiting.
  // Answers the count (0: nothing has arrived yet) or kClosed. Throws "I/O
  // error reading from socket".
  long receive(void* buffer, std::size_t size);
  // Hands as much of the bytes to the system as it takes now, without
  // waiting, and answers that count (0 when its buffer is full). Throws "I/O
  // error writing to socket" (also when the peer has gone).
  std::size_t send(const void* bytes, std::size_t length);
  // Ends our side of the stream: the peer reads end-of-file once it has
  // everything sent so far.
  void shutdownOutput() noexcept;

private:
  friend class ServerSocket;
  explicit StreamSocket(int fd) noexcept : fd_(fd) {}
  int fd_;
};

class DatagramSocket {
public:
  // The largest datagram the socket receives whole.
  static constexpr std::size_t kMaxDatagram = 65536;

  // Bound to port (0: a free port). The address is not shared: a second
  // socket on a port in use fails with "Could not bind socket to port".
  explicit DatagramSocket(int port);
  ~DatagramSocket();
  DatagramSocket(const DatagramSocket&) = delete;
  DatagramSocket& operator=(const DatagramSocket&) = delete;

  // Whether a datagram is waiting, without waiting; false when the socket
  // cannot be tested.
  bool hasData() const noexcept;
  // Sends one datagram and answers the count sent. Throws "Invalid socket
  // address" for an address that is not IPv4 and "I/O error writing to
  // socket" when the system refuses (for example a datagram too long).
  std::size_t sendTo(const SocketAddress& to, const void* bytes, std::size_t length);
  // Waits up to timeoutMs milliseconds for a datagram; false when none came.
  // Otherwise receives it into buffer (a longer one is cut to length), sets
  // length to the bytes kept and from to the sender, and answers true.
  // Throws "I/O error reading from socket".
  bool receiveFrom(SocketAddress& from, void* buffer, std::size_t& length, int timeoutMs);
  int port() const noexcept;

private:
  int fd_;
};

#endif  // LM_NET_SOCKETS_H
