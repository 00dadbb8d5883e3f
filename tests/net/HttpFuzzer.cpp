// Fuzz entry: arbitrary bytes as what one client sends the HTTP server,
// which serves a world and a document root; the connection ends when the
// server is done with it.
#include "net/LmHttpServer.h"

#include "NetTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

struct Fixture {
  Fixture() {
    dir.write("root/index.html", "<html></html>");
    dir.write("root/worldpage.html", "<p><lumoratoolboxclient></p>");
    dir.write("worlds/tex.png", "png");
    worlds.add(dir.write("worlds/w.wrl", "#VRML V2.0 utf8\nDEF T Transform { }\n"), true, "W <&>");
    server = std::make_unique<LmHttpServer>(0, worlds);
    server->setDocumentRoot(dir.path + "/root/");
  }
  TempDir dir;
  TestWorlds worlds;
  std::unique_ptr<LmHttpServer> server;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture f;
  TcpClient client(f.server->port());
  const std::function<void()> pump = [] { f.server->poll(); };
  client.sendWhilePumping(std::string(reinterpret_cast<const char*>(data), size), pump);
  client.shutdownSending();
  // The first poll takes the connection; the rest finish it.
  for (int i = 0; i < 100 && (i == 0 || f.server->connectionCount() > 0); ++i) f.server->poll();
  client.abort();
  return 0;
}
