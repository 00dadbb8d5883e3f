#include "net/LmpServer.h"
#include "net/Sockets.h"

#include "NetTestSupport.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlField.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

const char kWorld[] =
    "#VRML V2.0 utf8\n"
    "DEF T Transform { translation 1 2 3 }\n"
    "DEF U Transform { }\n"
    "DEF PI PositionInterpolator { key [0 1] keyValue [0 0 0, 2 4 6] }\n"
    "ROUTE T.translation_changed TO U.set_translation\n";

std::string header(std::uint32_t sequence, std::uint8_t type) { return u32(sequence) + u8(type); }
std::string openDatagram(const std::string& id) { return header(0, lmp::kOpen) + u32(0) + str(id); }
std::string ack(std::uint32_t n) { return header(0, lmp::kAck) + u32(n); }
std::string openReply(std::uint32_t sequence, std::uint32_t world) {
  return header(sequence, lmp::kOpen) + u32(lmp::kServerId) + str("/worlds/" + std::to_string(world) + "/world.wrl");
}
std::string failed(std::uint32_t sequence, const std::string& why) {
  return header(sequence, lmp::kFailed) + str(why);
}
std::string translationEvent(float x, float y, float z) {
  return header(0, lmp::kField) + str("T") + str("translation") + u8(11) + f32(x) + f32(y) + f32(z);
}

class LmpServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string file = dir.write("robot.wrl", kWorld);
    w1 = worlds.add(file);
    w2 = worlds.add(file);
    server = std::make_unique<LmpServer>(0, worlds, 1);
  }

  // Sends the datagram and lets the server handle what is waiting.
  void send(UdpPeer& peer, const std::string& datagram) {
    peer.sendTo(server->port(), datagram);
    server->poll();
  }
  // Opens the world and acknowledges the answer.
  void attach(UdpPeer& peer, std::uint32_t world) {
    send(peer, openDatagram(std::to_string(world)));
    ASSERT_EQ(peer.receive(), openReply(1, world));
    send(peer, ack(1));
  }
  std::string translation(const char* node) {
    return fieldText(*worlds.world(w1).findNodeByName(node)->fieldValue("translation"));
  }

  TempDir dir;
  TestWorlds worlds;
  std::uint32_t w1 = 0, w2 = 0;
  std::unique_ptr<LmpServer> server;
};

TEST_F(LmpServerTest, OpensMakeARecordEachAndACloseRemovesTheFirst) {
  UdpPeer a, b;
  send(a, openDatagram("1"));
  EXPECT_EQ(a.receive(), openReply(1, w1));
  // An open for a world that does not exist still makes a record.
  send(b, openDatagram("7"));
  EXPECT_EQ(b.receive(), failed(1, "No such world"));
  // A second open from one address makes a second record with its own
  // sequence numbers.
  send(a, openDatagram("2x"));
  EXPECT_EQ(a.receive(), openReply(1, w2));
  ASSERT_EQ(server->clients().size(), 3u);
  EXPECT_EQ(server->countClients(worlds.world(w1)), 1);
  EXPECT_EQ(server->countClients(worlds.world(w2)), 1);

  send(a, header(0, lmp::kClose));
  EXPECT_EQ(server->countClients(worlds.world(w1)), 0);
  EXPECT_EQ(server->countClients(worlds.world(w2)), 1);
  ASSERT_EQ(server->clients().size(), 2u);
}

TEST_F(LmpServerTest, PushesGoToTheWorldsClientsWithTheirOwnSequenceNumbers) {
  UdpPeer a, b, other;
  attach(a, w1);
  attach(other, w2);
  send(b, header(0, 99));  // a datagram of no known type from a stranger changes nothing
  attach(b, w1);
  VrmlScene& w = worlds.world(w1);

  server->pushFieldChange(w, "T", "translation");
  const std::string field = header(2, lmp::kField) + str("T") + str("translation") + u8(11) + f32(1) + f32(2) + f32(3);
  EXPECT_EQ(a.receive(), field);
  EXPECT_EQ(b.receive(), field);
  a.sendTo(server->port(), ack(2));
  b.sendTo(server->port(), ack(2));

  // Each push waits for the acknowledgements above before it sends.
  server->pushWatch(w, "T", "translation", true);
  EXPECT_EQ(a.receive(), header(3, lmp::kWatch) + str("T") + str("translation") + u8(1));
  a.sendTo(server->port(), ack(3));
  b.sendTo(server->port(), ack(3));
  server->pushReload(w);
  EXPECT_EQ(a.receive(), header(4, lmp::kReload) + str("world.wrl"));
  a.sendTo(server->port(), ack(4));
  b.sendTo(server->port(), ack(4));
  server->pushNodeAdded(w, "", "children", "N", "Group");
  EXPECT_EQ(a.receive(), header(5, lmp::kNodeAdded) + str("") + str("children") + str("N") + str("Group"));
  a.sendTo(server->port(), ack(5));
  b.sendTo(server->port(), ack(5));

  // An eventIn without a field has no value to tell.
  server->pushFieldChange(w, "PI", "set_fraction");
  server->pushFieldChange(w, "Nobody", "translation");
  EXPECT_EQ(a.receive(100), "");
  EXPECT_EQ(other.receive(100), "");  // the other world's client heard nothing of it
  EXPECT_EQ(server->countClients(w), 2);
}

TEST_F(LmpServerTest, ASilentClientIsDroppedAndThePushGoesOn) {
  UdpPeer a, silent;
  attach(a, w1);
  // The silence is timed from the answer to the open on.
  const auto start = std::chrono::steady_clock::now();
  send(silent, openDatagram("1"));
  ASSERT_EQ(silent.receive(), openReply(1, w1));

  server->pushFieldChange(worlds.world(w1), "T", "translation");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(silent.receive(), failed(2, "Timeout"));
  EXPECT_EQ(a.receive().substr(0, 5), header(2, lmp::kField));
  EXPECT_EQ(server->countClients(worlds.world(w1)), 1);
}

TEST_F(LmpServerTest, AClientThatTalksButNeverAcknowledgesIsDroppedAllTheSame) {
  UdpPeer chatty;
  send(chatty, openDatagram("1"));
  ASSERT_EQ(chatty.receive(), openReply(1, w1));
  std::atomic<bool> told{false}, gaveUp{false};
  std::thread talker([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!told) {
      if (std::chrono::steady_clock::now() > end) {
        gaveUp = true;
        return;
      }
      chatty.sendTo(server->port(), header(0, 99));
      told = chatty.receive(50) == failed(2, "Timeout");
    }
  });
  server->waitForAcknowledgements();
  talker.join();
  EXPECT_TRUE(told);
  EXPECT_FALSE(gaveUp);
  EXPECT_TRUE(server->clients().empty());
}

TEST_F(LmpServerTest, OnlyAnAcknowledgementOfSomethingSentCounts) {
  UdpPeer a;
  attach(a, w1);
  VrmlScene& w = worlds.world(w1);
  server->pushFieldChange(w, "T", "translation");
  ASSERT_NE(a.receive(), "");
  // Out of order: the acknowledgement of 2 arrives before a late one of 1,
  // and one of a message never sent arrives too.
  send(a, ack(2));
  send(a, ack(1));
  send(a, ack(99));
  ASSERT_EQ(server->clients().size(), 1u);
  EXPECT_EQ(server->clients()[0].lastAcked, 2u);
  EXPECT_FALSE(server->clients()[0].hasUnacknowledged());

  // Nothing to wait for: the client is not timed out but told.
  server->pushFieldChange(w, "T", "translation");
  EXPECT_EQ(a.receive().substr(0, 5), header(3, lmp::kField));
  EXPECT_EQ(server->countClients(w), 1);
}

TEST_F(LmpServerTest, FieldEventsAreDeliveredAndRecordedButNotPassedOn) {
  UdpPeer a, b, stranger;
  attach(a, w1);
  attach(b, w1);
  send(a, translationEvent(4, 5, 6));
  EXPECT_EQ(translation("T"), "4 5 6");
  EXPECT_EQ(translation("U"), "4 5 6");  // routed from translation_changed
  EXPECT_TRUE(worlds.world(w1).modified());

  // The field's type does not match: no change, but it is recorded.
  send(a, header(0, lmp::kField) + str("T") + str("translation") + u8(3) + f32(9));
  // A short value, a stranger's event and an eventIn-only name change nothing.
  send(a, header(0, lmp::kField) + str("T") + str("translation") + u8(11) + f32(7));
  send(stranger, translationEvent(7, 7, 7));
  send(a, header(0, lmp::kField) + str("PI") + str("set_fraction") + u8(3) + f32(0.5f));
  EXPECT_EQ(translation("T"), "4 5 6");
  EXPECT_EQ(worlds.recorded, (std::vector<std::string>{"T.translation=4 5 6", "T.translation=4 5 6"}));
  EXPECT_EQ(a.receive(100), "");
  EXPECT_EQ(b.receive(100), "");
}

TEST_F(LmpServerTest, MalformedAndTruncatedDatagramsChangeNothing) {
  UdpPeer a;
  attach(a, w1);
  const VrmlNode* interpolator = worlds.world(w1).findNodeByName("PI");
  const std::unique_ptr<VrmlField> keys = interpolator->fieldValue("key")->clone();
  const std::string kValid[] = {
      ack(1),
      openDatagram("1"),
      header(0, lmp::kClose),
      translationEvent(8, 8, 8),
      header(0, lmp::kField) + str("T") + str("children") + u8(0x86) + u32(0),
      header(0, lmp::kList),
  };
  // Every datagram cut short of its end is ignored as a whole.
  for (const std::string& d : kValid) {
    for (std::size_t n = 0; n < d.size(); ++n) {
      SCOPED_TRACE(std::to_string(d[4]) + " cut at " + std::to_string(n));
      send(a, d.substr(0, n));
    }
  }
  // Lengths that run past the end, counts that no datagram can hold, types
  // no one knows.
  const std::string kBad[] = {
      header(0, lmp::kOpen) + u32(0) + "\xff\xff" + "1",
      header(0, lmp::kField) + "\xff\xff" + "T",
      header(0, lmp::kField) + str("PI") + str("key") + u8(0x83) + u32(0x7fffffff) + f32(1),
      header(0, lmp::kField) + str("PI") + str("keyValue") + u8(0x8b) + u32(0xffffffff),
      header(0, 0),
      header(0, 255) + std::string(65000, '\xff'),
      std::string(DatagramSocket::kMaxDatagram - 100, '\0'),
  };
  for (const std::string& d : kBad) send(a, d);

  EXPECT_EQ(translation("T"), "1 2 3");
  EXPECT_TRUE(interpolator->fieldValue("key")->equals(*keys));
  EXPECT_TRUE(worlds.recorded.empty());
  ASSERT_EQ(server->clients().size(), 1u);
  EXPECT_FALSE(server->clients()[0].hasUnacknowledged());
  EXPECT_EQ(a.receive(100), "");
}

TEST_F(LmpServerTest, TheWorldListNamesAtMost64Worlds) {
  for (int i = 0; i < 68; ++i) worlds.add("", false, "world " + std::to_string(i + 3));
  UdpPeer a;
  attach(a, w1);
  send(a, header(0, lmp::kList));
  std::string expected = header(2, lmp::kWorldList) + u32(64);
  for (std::uint32_t id = 1; id <= 64; ++id)
    expected += u32(id) + str(id <= 2 ? "" : "world " + std::to_string(id)) +
                str("/worlds/" + std::to_string(id) + "/world.wrl");
  EXPECT_EQ(a.receive(), expected);
}

}  // namespace
