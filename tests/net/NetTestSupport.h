// What the server tests share: worlds held the way the host holds them,
// temporary directories, and plain loopback clients that speak to the
// servers the way a remote peer does (built on the system's calls, not on
// the wrappers under test).
#ifndef LM_TESTS_NET_NETTESTSUPPORT_H
#define LM_TESTS_NET_NETTESTSUPPORT_H

#include "net/ServedWorlds.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VrmlScene;

// Worlds by id, and the field events the servers handed to the recording.
class TestWorlds : public ServedWorlds {
public:
  TestWorlds();
  ~TestWorlds();

  // Adds a world read from the file (opened when open is true) under the
  // next id, with a description; answers the id.
  std::uint32_t add(const std::string& file, bool open = true, const std::string& description = "");
  VrmlScene& world(std::uint32_t id) { return *worlds_.at(id); }

  VrmlScene* findWorld(std::uint32_t id) const override;
  std::vector<std::uint32_t> worldIds() const override;
  void recordFieldEvent(VrmlScene& world, const char* nodeName, const char* fieldName,
                        const VrmlField& value) override;

  // "node.field=value" per recorded event.
  std::vector<std::string> recorded;

private:
  std::map<std::uint32_t, std::unique_ptr<VrmlScene>> worlds_;
  std::uint32_t next_ = 1;
};

// A directory of the test's own, removed with everything in it.
struct TempDir {
  TempDir();
  ~TempDir();
  // Writes a file (creating the folders on its way) and answers its path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  std::string path;
};

// A field's value in VRML text ("1 2 3").
std::string fieldText(const VrmlField& value);

// ---- TCP ----

// A blocking loopback connection to port; the test drives the server while
// it waits, through the pump it passes.
class TcpClient {
public:
  explicit TcpClient(int port);
  ~TcpClient();
  void send(const std::string& bytes);
  // Sends without blocking the server: pump runs whenever the socket takes
  // no more. False once the server closed or reset the connection.
  bool sendWhilePumping(const std::string& bytes, const std::function<void()>& pump);
  // Reads until the server closes (or resets) the connection, running pump
  // between reads; gives up after timeoutMs.
  std::string readToEnd(const std::function<void()>& pump, int timeoutMs = 5000);
  // True once the server closed or reset the connection (pump runs first).
  bool closedByServer(const std::function<void()>& pump, int timeoutMs = 5000);
  // Ends our sending side: the server reads end-of-file.
  void shutdownSending();
  void close();
  // Closes with a reset, which leaves no TIME_WAIT behind (for loops of
  // thousands of connections).
  void abort();

private:
  int fd_;
};

// The response with the value of its Date header replaced by "<date>", after
// checking that it has the right form.
std::string maskDate(const std::string& response);

// ---- UDP ----

// A loopback datagram peer.
class UdpPeer {
public:
  UdpPeer();
  ~UdpPeer();
  void sendTo(int port, const std::string& bytes);
  // The next datagram, waiting up to timeoutMs; "" when none came.
  std::string receive(int timeoutMs = 2000);
  int port() const;

private:
  int fd_;
};

// Datagram pieces: big-endian integers and length-prefixed strings.
std::string u32(std::uint32_t v);
std::string u8(std::uint8_t v);
std::string str(const std::string& s);
std::string f32(float v);

#endif  // LM_TESTS_NET_NETTESTSUPPORT_H
