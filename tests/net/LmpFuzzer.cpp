// Fuzz entry: arbitrary bytes as a run of datagrams from three senders to an
// LMP server whose one world has nodes of several field types. Each
// datagram is a sender byte (0 to 2), a 16-bit length and that many bytes.
#include "net/LmpServer.h"

#include "NetTestSupport.h"

#include "vrml/scene/VrmlScene.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Fixture {
  Fixture() {
    const std::string file = dir.write("w.wrl",
                                       "#VRML V2.0 utf8\n"
                                       "DEF T Transform { translation 1 2 3 children [ DEF S Shape { } ] }\n"
                                       "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
                                       "DEF I IndexedFaceSet { coordIndex [0 1 2 -1] }\n"
                                       "DEF W WorldInfo { info [\"a\" \"b\"] }\n"
                                       "ROUTE P.value_changed TO T.set_translation\n");
    world = worlds.add(file);
    server = std::make_unique<LmpServer>(0, worlds, 0);
  }
  TempDir dir;
  TestWorlds worlds;
  std::uint32_t world = 0;
  std::unique_ptr<LmpServer> server;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture f;
  // Senders on ports nobody listens on: replies go nowhere.
  const SocketAddress senders[] = {SocketAddress::loopback(9), SocketAddress::loopback(13),
                                   SocketAddress::loopback(17)};
  std::size_t pos = 0;
  while (pos + 3 <= size) {
    const SocketAddress& from = senders[data[pos] % 3];
    const std::size_t n = std::min<std::size_t>(std::size_t(data[pos + 1]) << 8 | data[pos + 2], size - pos - 3);
    f.server->handleDatagram(from, data + pos + 3, n);
    pos += 3 + n;
  }
  // Each input starts without clients: those owing acknowledgements time
  // out at once (the timeout is 0), the others close.
  f.server->waitForAcknowledgements();
  for (int i = 0; i < 64 && !f.server->clients().empty(); ++i)
    for (const SocketAddress& from : senders) {
      const unsigned char close[] = {0, 0, 0, 0, lmp::kClose};
      f.server->handleDatagram(from, close, sizeof close);
    }
  f.worlds.recorded.clear();
  return 0;
}
