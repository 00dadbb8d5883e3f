// LmpServer: the module's side of LMP, the datagram protocol by which remote
// clients attach to a world, hear of the changes the host makes to it and
// send field events into it.
//
// Every datagram is a 4-byte sequence number, a type byte and a payload; all
// integers are big-endian and a string is a 16-bit length and its bytes.
// Field values travel in the fields' binary form.
//
// Client to server:
//   10  ack      u32 number: the last sequence number the client received
//   20  open     u32 (ignored), string world id in decimal
//   22  close
//   32  event    string node, string field, u8 field type code, value
//   100 list
// Server to client, each with the client's own next sequence number:
//   11  string "No such world" (open failed) or "Timeout" (client dropped)
//   20  u32 kServerId, string "/worlds/N/world.wrl" (open succeeded)
//   32  string node, string field, u8 type code, value (the host set a field)
//   35  string "world.wrl" (the world was reloaded)
//   36  string node, string field, u8 1 on / 0 off (a watch changed)
//   39  string parent, string parent field, string node, string node type
//   101 u32 count, then per world u32 id, string description,
//       string "/worlds/N/world.wrl" (answer to a list)
//
// Flow control: before every push the server waits until every client has
// acknowledged everything it was sent, handling datagrams meanwhile (so a
// client's field event can run in the middle of a host command). A client
// whose oldest unacknowledged message is older than the transport timeout is
// sent "Timeout" and dropped. Nothing is ever sent again: a client that lost
// a message recovers by acknowledging a later one.
//
// All of it runs on the host's thread; only a push waits, up to about the
// transport timeout for silent clients.
#ifndef LM_NET_LMPSERVER_H
#define LM_NET_LMPSERVER_H

#include "net/SocketAddress.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class DatagramSocket;
class ServedWorlds;
class VrmlScene;

namespace lmp {
// Message types.
enum : std::uint8_t {
  kAck = 10,
  kFailed = 11,
  kOpen = 20,
  kClose = 22,
  kField = 32,
  kReload = 35,
  kWatch = 36,
  kNodeAdded = 39,
  kList = 100,
  kWorldList = 101,
};
// The number that ends a successful open, by which a client knows the server.
constexpr std::uint32_t kServerId = 0x4C4D5031;  // "LMP1"
}  // namespace lmp

// One attached client.
struct LmpClient {
  using Clock = std::chrono::steady_clock;

  SocketAddress address;
  std::uint32_t lastSent = 0;   // sequence number of the last message sent
  std::uint32_t lastAcked = 0;  // the last one the client acknowledged
  std::uint32_t worldId = 0;
  // When each message after lastAcked went out, oldest first.
  std::deque<Clock::time_point> unackedSince;

  bool hasUnacknowledged() const noexcept { return static_cast<std::int32_t>(lastSent - lastAcked) > 0; }
};

class LmpServer {
public:
  using Clock = LmpClient::Clock;

  // Clients held at once; opens beyond them are ignored.
  static constexpr std::size_t kMaxClients = 64;
  // Datagrams one poll handles; the rest wait for the next poll, so a flood
  // cannot hold the host's thread.
  static constexpr int kMaxDatagramsPerPoll = 256;
  // Replies one client may have unacknowledged; requests beyond them go
  // unanswered until it acknowledges.
  static constexpr std::size_t kMaxUnacknowledged = 64;
  // Worlds one list answer names at most.
  static constexpr std::size_t kMaxListedWorlds = 64;

  // Bound to port (0: a free port; see port()); clients silent for more
  // than transportTimeout seconds with unacknowledged messages are dropped.
  // Throws SocketException. The worlds must outlive the server.
  LmpServer(int port, ServedWorlds& worlds, int transportTimeout);
  ~LmpServer();
  LmpServer(const LmpServer&) = delete;
  LmpServer& operator=(const LmpServer&) = delete;

  // Handles the datagrams that are waiting, without waiting for more.
  // Throws SocketException when the socket fails.
  void poll();
  // Waits up to waitMs for one datagram and handles it; false when none came.
  bool receiveOne(int waitMs);
  // Handles one datagram from the sender. Malformed and truncated datagrams
  // change nothing they do not fully describe; nothing here throws except a
  // failed reply (SocketException).
  void handleDatagram(const SocketAddress& from, const unsigned char* bytes, std::size_t length);
  // Returns once no client has unacknowledged messages: handles datagrams
  // meanwhile and drops clients that time out.
  void waitForAcknowledgements();

  // The clients attached to the world (attached: their world id names it).
  int countClients(const VrmlScene& world) const;

  // Pushes: each first waits for acknowledgements, then sends one message to
  // every client of the world in the order they attached. They throw
  // SocketException, which the host turns into a warning.
  //
  // The current value of the node's field of that name; nothing is sent when
  // the node or the field does not exist (an eventIn name, for example).
  void pushFieldChange(const VrmlScene& world, const char* nodeName, const char* fieldName);
  void pushWatch(const VrmlScene& world, const char* nodeName, const char* fieldName, bool on);
  void pushReload(const VrmlScene& world);
  // An empty parent name stands for the world's root.
  void pushNodeAdded(const VrmlScene& world, const char* parentName, const char* parentField,
                     const char* nodeName, const char* typeName);

  int port() const noexcept;
  const std::vector<LmpClient>& clients() const noexcept { return clients_; }

private:
  // Sends the message (a payload after the sequence number and type) with
  // the client's next sequence number; the number is used only once sent.
  void sendTo(LmpClient& client, std::uint8_t type, const std::string& payload);
  void sendToWorld(const VrmlScene& world, std::uint8_t type, const std::string& payload);
  bool attached(const LmpClient& client, const VrmlScene& world) const;
  LmpClient* findClient(const SocketAddress& address);
  void handleOpen(const SocketAddress& from, std::uint32_t worldId);
  void handleAck(LmpClient& client, std::uint32_t number);
  void handleFieldEvent(LmpClient& client, const unsigned char* bytes, std::size_t length);
  void handleList(LmpClient& client);
  // How long the next wait for an acknowledgement may last: up to a second,
  // less when a client's timeout comes sooner.
  int acknowledgementWaitMs(Clock::time_point now) const;
  bool dropOneTimedOutClient(Clock::time_point now);

  std::unique_ptr<DatagramSocket> socket_;
  ServedWorlds& worlds_;
  Clock::duration transportTimeout_;
  std::vector<LmpClient> clients_;
  std::vector<unsigned char> buffer_;
};

#endif  // LM_NET_LMPSERVER_H
