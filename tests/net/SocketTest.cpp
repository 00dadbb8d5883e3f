/*
 * Exercises the socket wrappers against real loopback peers: exclusive binding, non-blocking
 * stream reads, failing sends, datagram exchange, address comparison and the length limit of
 * exception messages. Each wrapper under test faces a client built directly on system calls, so a
 * mistake in the wrappers cannot cancel itself out on both sides. Listeners and peers use ports
 * chosen by the system, and short bounded retry loops cover the delay before data or a close
 * arrives.
 */
#include "net/SocketException.h"
#include "net/Sockets.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Returns a fixed marker when nothing is thrown, so a missing exception shows up as a text
// mismatch. An exception of an unrelated type passes through and fails the test.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const SocketException& e) {
    return e.message();
  }
  return "(nothing thrown)";
}

TEST(Sockets, APortInUseCannotBeBoundAgain) {
  ServerSocket tcp(0);
  ASSERT_NE(tcp.port(), 0);
  // The first socket is still in scope and holds the port while the second one tries to bind it.
  EXPECT_EQ(messageOf([&] { ServerSocket again(tcp.port()); }), "Could not bind socket to port");
  // The datagram socket does not share its address either: a second module
  // on the same port must fail to start, not split the traffic.
  DatagramSocket udp(0);
  EXPECT_EQ(messageOf([&] { DatagramSocket again(udp.port()); }), "Could not bind socket to port");
  // Cut to 16 bits, 70000 would become 4464, a port that might well bind, so the number must be
  // refused before any such narrowing.
  EXPECT_EQ(messageOf([] { DatagramSocket bad(70000); }), "Could not bind socket to port");
}

TEST(Sockets, AConnectionReadsWhatArrivedAndSeesThePeerClose) {
  ServerSocket listener(0);
  EXPECT_FALSE(listener.hasPendingConnection());
  EXPECT_EQ(listener.accept(), nullptr);

  TcpClient client(listener.port());
  ASSERT_TRUE(listener.hasPendingConnection());
  std::unique_ptr<StreamSocket> s = listener.accept();
  ASSERT_NE(s, nullptr);
  char buffer[16];
  EXPECT_EQ(s->receive(buffer, sizeof buffer), 0);  // nothing yet: no wait
  client.send("abc");
  // Arrival is not immediate even on loopback, so this looks up to 100 times, about a millisecond
  // apart.
  for (int i = 0; i < 100 && s->bytesAvailable() == 0; ++i) usleep(1000);
  EXPECT_EQ(s->bytesAvailable(), 3u);
  ASSERT_EQ(s->receive(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  client.close();
  long n = 0;
  // A result of 0 means nothing has arrived yet, which differs from kClosed, so the loop goes on
  // until the close is seen.
  for (int i = 0; i < 100 && (n = s->receive(buffer, sizeof buffer)) == 0; ++i) usleep(1000);
  EXPECT_EQ(n, StreamSocket::kClosed);
}

TEST(Sockets, SendingToAGonePeerThrowsInsteadOfKillingTheProcess) {
  ServerSocket listener(0);
  auto client = std::make_unique<TcpClient>(listener.port());
  std::unique_ptr<StreamSocket> s = listener.accept();
  ASSERT_NE(s, nullptr);
  client.reset();
  // The first sends may still be taken; once the peer's reset is back, a
  // send fails with a message, and no SIGPIPE ends the test program.
  const std::string block(65536, 'x');
  EXPECT_EQ(messageOf([&] {
              for (int i = 0; i < 1000; ++i) {
                s->send(block.data(), block.size());
                usleep(1000);
              }
            }),
            "I/O error writing to socket");
}

TEST(Sockets, DatagramsGoBothWaysWithTheirSender) {
  DatagramSocket server(0);
  UdpPeer peer;
  EXPECT_FALSE(server.hasData());

  char buffer[DatagramSocket::kMaxDatagram];
  // Goes in as the buffer's capacity and comes back as the size of the datagram received.
  std::size_t length = sizeof buffer;
  SocketAddress from;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(server.receiveFrom(from, buffer, length, 50));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  // The explicit count of 8 (2 letters, a zero byte, 5 letters) keeps the text from ending at the
  // embedded zero.
  peer.sendTo(server.port(), std::string("hi\0there", 8));
  ASSERT_TRUE(server.receiveFrom(from, buffer, length, 2000));
  EXPECT_EQ(std::string(buffer, length), std::string("hi\0there", 8));
  EXPECT_EQ(from, SocketAddress::loopback(static_cast<uint16_t>(peer.port())));

  EXPECT_EQ(server.sendTo(from, "back", 4), 4u);
  EXPECT_EQ(peer.receive(), "back");

  // An address that was never filled in has to be refused by the wrapper with its own message.
  SocketAddress cleared;
  EXPECT_EQ(messageOf([&] { server.sendTo(cleared, "x", 1); }), "Invalid socket address");
}

TEST(Sockets, AddressEquality) {
  const SocketAddress a = SocketAddress::loopback(5000);
  // The third case differs only in the port and the fourth only in the host, so each part of the
  // comparison is tested on its own.
  const struct {
    SocketAddress left, right;
    bool equal;
  } kCases[] = {
      {SocketAddress(), SocketAddress(), true},
      {a, SocketAddress::loopback(5000), true},
      {a, SocketAddress::loopback(5001), false},
      {a, SocketAddress::ipv4(0x7f000002, 5000), false},
      {a, SocketAddress(), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.left.toString() + " vs " + c.right.toString());
    EXPECT_EQ(c.left == c.right, c.equal);
  }
}

TEST(Sockets, ExceptionMessagesAreCutTo511Characters) {
  const std::string longText(600, 'm');
  const HttpException e(longText.c_str());
  EXPECT_EQ(std::string(e.message()), longText.substr(0, 511));
}

}  // namespace
