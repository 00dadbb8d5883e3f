// LmHttpServer: the module's HTTP/1.1 world server.
//
// It lets a web browser see the worlds the module holds: a list of the
// worlds, each world's live VRML97 text, the files beside a world (textures,
// inlines), a page that starts the remote client (which then attaches to
// the world over LMP), and the pages of its document root. It answers GET
// only, one request per connection ("Connection: close"), and runs inside
// poll(), which the host's poll calls: nothing in it waits.
//
// Routes (paths compared exactly, without decoding):
//   "/"                        301 to "index.html"
//   "/worldlist.html"          the generated list of worlds
//   "/worlds/N/world.wrl"      world N as VRML97 text, as it is now
//   "/worlds/N/index.html"     the client page for world N
//   "/worlds/N/<tail>"         a file in world N's directory
//   any other path             a file in the document root
// Other methods answer 501; a missing world or file answers 404. A path
// with a ".." segment, as sent or once its escapes are decoded, is never
// opened (404).
#ifndef LM_NET_LMHTTPSERVER_H
#define LM_NET_LMHTTPSERVER_H

#include "net/HttpConnection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ServedWorlds;
class ServerSocket;
class VrmlScene;

class LmHttpServer {
public:
  // Connections held at once; more wait in the listener's backlog.
  static constexpr std::size_t kMaxConnections = 64;
  // The longest a poll goes on answering requests that keep coming.
  static constexpr std::chrono::milliseconds kBusyBudget{5};

  // Listens on port (0: a free port; see port()). Throws SocketException
  // when it cannot. The worlds must outlive the server.
  LmHttpServer(int port, const ServedWorlds& worlds);
  virtual ~LmHttpServer();
  LmHttpServer(const LmHttpServer&) = delete;
  LmHttpServer& operator=(const LmHttpServer&) = delete;

  // The directory of the pages that are not generated; until it is set,
  // those paths answer 404.
  void setDocumentRoot(const std::string& path);
  // What the client page tells the client: the LMP port, and whether to
  // print debug output.
  void setClientSettings(int lmPort, bool debug) noexcept;

  // Takes new connections while slots are free, reads what has arrived on
  // each, answers complete requests, sends what waits to be sent and drops
  // finished, failed and idle connections; does it again while that
  // answered requests, for up to kBusyBudget. Throws SocketException only
  // when the listener cannot be tested. now is the time idle connections
  // are measured against.
  void poll() { poll(HttpConnection::Clock::now()); }
  void poll(HttpConnection::Clock::time_point now);

  int port() const noexcept;
  std::size_t connectionCount() const noexcept { return count_; }

protected:
  // Answers one request on the connection; answers whether to close it
  // (always). Throws SocketException when the connection failed.
  virtual bool handleRequest(HttpConnection& connection, const HttpRequest& request);

private:
  // One round over the listener and the slots; answers how many requests it
  // answered.
  int servePass(HttpConnection::Clock::time_point now);
  HttpResponse worldList() const;
  void answerWorld(HttpConnection& connection, const HttpRequest& request);
  // The client page for world id; false when no page template opens.
  bool clientPage(std::uint32_t id, const std::string& worldDirectory, HttpResponse& out) const;
  HttpResponse fileOrNotFound(const std::string& directory, const std::string& path,
                              const std::string& requestPath) const;

  std::unique_ptr<ServerSocket> listener_;
  const ServedWorlds& worlds_;
  std::string documentRoot_;
  bool hasDocumentRoot_ = false;
  int lmPort_ = 8124;
  bool debug_ = false;
  std::array<std::unique_ptr<HttpConnection>, kMaxConnections> connections_;
  std::size_t count_ = 0;
};

// The local directory a world's relative files are served from, ending in
// "/": the directory of the world's file ("./" for a bare file name); "" for
// a world without a local file (none, or read over the network).
std::string worldDirectory(const VrmlScene& world);

#endif  // LM_NET_LMHTTPSERVER_H
