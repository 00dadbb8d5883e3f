#include "net/LmpServer.h"

#include "net/ServedWorlds.h"
#include "net/SocketException.h"
#include "net/Sockets.h"
#include "net/WorldPaths.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlField.h"
#include "vrml/scene/VrmlScene.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// The longest payload an IPv4 datagram carries after our 5-byte header.
constexpr std::size_t kMaxPayload = 65507 - 5;

// Reads a datagram's integers and strings. A read past the end marks the
// datagram short; the caller then ignores it.
class DatagramReader {
public:
  DatagramReader(const unsigned char* bytes, std::size_t length) noexcept : p_(bytes), left_(length) {}

  std::uint8_t u8() noexcept {
    if (!take(1)) return 0;
    return p_[-1];
  }
  std::uint32_t u32() noexcept {
    if (!take(4)) return 0;
    return std::uint32_t(p_[-4]) << 24 | std::uint32_t(p_[-3]) << 16 | std::uint32_t(p_[-2]) << 8 | p_[-1];
  }
  std::string string() {
    const std::size_t high = u8();
    const std::size_t n = high << 8 | u8();
    if (!take(n)) return std::string();
    return std::string(reinterpret_cast<const char*>(p_ - n), n);
  }
  bool complete() const noexcept { return complete_; }
  const unsigned char* rest() const noexcept { return p_; }
  std::size_t restLength() const noexcept { return left_; }

private:
  bool take(std::size_t n) noexcept {
    if (!complete_ || n > left_) {
      complete_ = false;
      return false;
    }
    p_ += n;
    left_ -= n;
    return true;
  }
  const unsigned char* p_;
  std::size_t left_;
  bool complete_ = true;
};

void putU32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// A string of at most 65535 bytes (a longer one is cut to that).
void putString(std::string& out, const char* text, std::size_t length) {
  const std::size_t n = std::min<std::size_t>(length, 0xffff);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n);
  out.append(text, n);
}
void putString(std::string& out, const std::string& text) { putString(out, text.data(), text.size()); }
// A null name is written as an empty one.
void putString(std::string& out, const char* text) { putString(out, text ? text : "", text ? std::strlen(text) : 0); }

}  // namespace

LmpServer::LmpServer(int port, ServedWorlds& worlds, int transportTimeout)
    : socket_(std::make_unique<DatagramSocket>(port)),
      worlds_(worlds),
      transportTimeout_(std::chrono::seconds(transportTimeout)),
      buffer_(DatagramSocket::kMaxDatagram) {}

LmpServer::~LmpServer() = default;

int LmpServer::port() const noexcept { return socket_->port(); }

// ---- Receiving ----

void LmpServer::poll() {
  for (int i = 0; i < kMaxDatagramsPerPoll && receiveOne(0); ++i) {
  }
}

bool LmpServer::receiveOne(int waitMs) {
  SocketAddress from;
  std::size_t length = buffer_.size();
  if (!socket_->receiveFrom(from, buffer_.data(), length, waitMs)) return false;
  handleDatagram(from, buffer_.data(), length);
  return true;
}

LmpClient* LmpServer::findClient(const SocketAddress& address) {
  for (LmpClient& c : clients_)
    if (c.address == address) return &c;
  return nullptr;
}

void LmpServer::handleDatagram(const SocketAddress& from, const unsigned char* bytes, std::size_t length) {
  DatagramReader in(bytes, length);
  in.u32();  // the client's sequence number means nothing to the server
  const std::uint8_t type = in.u8();
  if (!in.complete()) return;
  LmpClient* client = findClient(from);
  switch (type) {
    case lmp::kAck: {
      const std::uint32_t number = in.u32();
      if (client && in.complete()) handleAck(*client, number);
      break;
    }
    case lmp::kOpen: {
      in.u32();
      const std::string id = in.string();
      if (in.complete()) handleOpen(from, worldIdFromText(id.c_str()));
      break;
    }
    case lmp::kClose:
      if (client) clients_.erase(clients_.begin() + (client - clients_.data()));
      break;
    case lmp::kField:
      if (client) handleFieldEvent(*client, in.rest(), in.restLength());
      break;
    case lmp::kList:
      if (client) handleList(*client);
      break;
    default: break;
  }
}

void LmpServer::handleAck(LmpClient& client, std::uint32_t number) {
  // Only an acknowledgement of something sent and not yet acknowledged
  // counts. Datagrams arrive out of order: an older acknowledgement arriving
  // late must not take back a newer one (the client would then seem to owe
  // an acknowledgement it already sent, and be dropped).
  const std::int32_t advance = static_cast<std::int32_t>(number - client.lastAcked);
  const std::int32_t outstanding = static_cast<std::int32_t>(client.lastSent - client.lastAcked);
  if (advance <= 0 || advance > outstanding) return;
  client.lastAcked = number;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(advance), client.unackedSince.size());
  client.unackedSince.erase(client.unackedSince.begin(), client.unackedSince.begin() + n);
}

void LmpServer::handleOpen(const SocketAddress& from, std::uint32_t worldId) {
  // Each open makes a record, even for an address that has one; the cap
  // keeps forged opens from growing the list without end.
  if (clients_.size() >= kMaxClients) return;
  clients_.push_back(LmpClient{from, 0, 0, worldId, {}});
  LmpClient& client = clients_.back();
  std::string payload;
  if (worlds_.findWorld(worldId)) {
    putU32(payload, lmp::kServerId);
    putString(payload, worldTextPath(worldId));
    sendTo(client, lmp::kOpen, payload);
  } else {
    putString(payload, "No such world");
    sendTo(client, lmp::kFailed, payload);
  }
}

void LmpServer::handleFieldEvent(LmpClient& client, const unsigned char* bytes, std::size_t length) {
  DatagramReader in(bytes, length);
  const std::string nodeName = in.string();
  const std::string fieldName = in.string();
  const std::uint8_t type = in.u8();
  if (!in.complete()) return;

  VrmlScene* world = worlds_.findWorld(client.worldId);
  const VrmlDefScope* scope = world ? world->scope() : nullptr;
  VrmlNode* node = scope ? scope->lookupDefNode(nodeName.c_str()) : nullptr;
  const VrmlField* own = node ? node->fieldValueForEventOut(fieldName.c_str()) : nullptr;
  if (!own) return;

  const char* name = fieldName.c_str();
  node->retain();  // routes may drop the node while its events travel
  if (own->typeCode() == type) {
    // The value is read into a copy and stored through the node's own
    // assignment, so that a short or malformed value changes nothing and
    // what the node derives from the field follows it.
    std::unique_ptr<VrmlField> value = own->clone();
    std::istringstream is(std::string(reinterpret_cast<const char*>(in.rest()), in.restLength()));
    if (!value->readBinary(is) || is.fail()) {
      node->release();
      return;
    }
    node->assignField(name, value.get());
    if (node->declaredEventOutType(name)) node->emitFieldChanged(world->now(), name);
    if (node->declaredEventInType(name))
      node->eventIn(world->now(), name, value.get());
    else
      node->markChanged();
  }
  // Recorded even when the type did not match and the field kept its value.
  if (const VrmlField* now = node->fieldValueForEventOut(name))
    worlds_.recordFieldEvent(*world, nodeName.c_str(), name, *now);
  node->release();
}

void LmpServer::handleList(LmpClient& client) {
  if (client.unackedSince.size() >= kMaxUnacknowledged) return;
  std::string entries;
  std::uint32_t count = 0;
  for (const std::uint32_t id : worlds_.worldIds()) {
    if (count == kMaxListedWorlds) break;
    const VrmlScene* world = worlds_.findWorld(id);
    if (!world) continue;
    std::string entry;
    putU32(entry, id);
    putString(entry, world->description());
    putString(entry, worldTextPath(id));
    // The answer is one datagram: worlds that would not fit are left out,
    // and the count says how many follow.
    if (4 + entries.size() + entry.size() > kMaxPayload) break;
    entries += entry;
    ++count;
  }
  std::string payload;
  putU32(payload, count);
  payload += entries;
  sendTo(client, lmp::kWorldList, payload);
}

// ---- Sending ----

void LmpServer::sendTo(LmpClient& client, std::uint8_t type, const std::string& payload) {
  const std::uint32_t sequence = client.lastSent + 1;
  std::string datagram;
  datagram.reserve(5 + payload.size());
  putU32(datagram, sequence);
  datagram += static_cast<char>(type);
  datagram += payload;
  socket_->sendTo(client.address, datagram.data(), datagram.size());
  client.lastSent = sequence;
  client.unackedSince.push_back(Clock::now());
}

bool LmpServer::attached(const LmpClient& client, const VrmlScene& world) const {
  return worlds_.findWorld(client.worldId) == &world;
}

void LmpServer::sendToWorld(const VrmlScene& world, std::uint8_t type, const std::string& payload) {
  for (LmpClient& c : clients_)
    if (attached(c, world)) sendTo(c, type, payload);
}

int LmpServer::countClients(const VrmlScene& world) const {
  return static_cast<int>(
      std::count_if(clients_.begin(), clients_.end(), [&](const LmpClient& c) { return attached(c, world); }));
}

// ---- Flow control ----

int LmpServer::acknowledgementWaitMs(Clock::time_point now) const {
  Clock::duration wait = std::chrono::seconds(1);
  for (const LmpClient& c : clients_) {
    if (!c.hasUnacknowledged()) continue;
    const Clock::time_point since = c.unackedSince.empty() ? now : c.unackedSince.front();
    wait = std::min(wait, since + transportTimeout_ - now);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
  // One millisecond more, so that the wait ends past the deadline.
  return ms < 0 ? 0 : static_cast<int>(ms) + 1;
}

bool LmpServer::dropOneTimedOutClient(Clock::time_point now) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (!it->hasUnacknowledged()) continue;
    const Clock::time_point since = it->unackedSince.empty() ? now : it->unackedSince.front();
    if (now - since <= transportTimeout_) continue;
    // Dropped before it is told, so that a client the system cannot send
    // to is still gone.
    LmpClient dropped = *it;
    clients_.erase(it);
    std::string payload;
    putString(payload, "Timeout");
    sendTo(dropped, lmp::kFailed, payload);
    return true;
  }
  return false;
}

void LmpServer::waitForAcknowledgements() {
  while (std::any_of(clients_.begin(), clients_.end(), [](const LmpClient& c) { return c.hasUnacknowledged(); })) {
    receiveOne(acknowledgementWaitMs(Clock::now()));
    dropOneTimedOutClient(Clock::now());
  }
}

// ---- Pushes ----

void LmpServer::pushFieldChange(const VrmlScene& world, const char* nodeName, const char* fieldName) {
  waitForAcknowledgements();
  const VrmlNode* node = world.findNodeByName(nodeName);
  const VrmlField* value = node ? node->fieldValue(fieldName) : nullptr;
  if (!value) return;
  std::string payload;
  putString(payload, nodeName);
  putString(payload, fieldName);
  payload += static_cast<char>(value->typeCode());
  std::ostringstream os;
  value->writeBinary(os);
  payload += os.str();
  sendToWorld(world, lmp::kField, payload);
}

void LmpServer::pushWatch(const VrmlScene& world, const char* nodeName, const char* fieldName, bool on) {
  waitForAcknowledgements();
  std::string payload;
  putString(payload, nodeName);
  putString(payload, fieldName);
  payload += static_cast<char>(on ? 1 : 0);
  sendToWorld(world, lmp::kWatch, payload);
}

void LmpServer::pushReload(const VrmlScene& world) {
  waitForAcknowledgements();
  std::string payload;
  putString(payload, "world.wrl");
  sendToWorld(world, lmp::kReload, payload);
}

void LmpServer::pushNodeAdded(const VrmlScene& world, const char* parentName, const char* parentField,
                              const char* nodeName, const char* typeName) {
  waitForAcknowledgements();
  std::string payload;
  putString(payload, parentName);
  putString(payload, parentField);
  putString(payload, nodeName);
  putString(payload, typeName);
  sendToWorld(world, lmp::kNodeAdded, payload);
}
