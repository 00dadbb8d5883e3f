/*
 * Runs the world server in rounds over a fixed set of connection slots. Each round accepts waiting
 * clients, lets every connection read, hands a complete request to handleRequest, and then moves
 * its output along until the slot can be freed. handleRequest picks a generated page, a world's
 * live text or a file by the path, and sends it on the same connection. File routes go through
 * openContainedFile, whose failure becomes a 404. count_ must match the number of filled slots,
 * since accepting relies on it.
 */
#include "net/LmHttpServer.h"

#include "net/HttpFiles.h"
#include "net/ServedWorlds.h"
#include "net/SocketException.h"
#include "net/Sockets.h"
#include "net/WorldPaths.h"

#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"

#include <cstring>
#include <sstream>

namespace {

// Both are arrays rather than pointers, so that sizeof minus 1 gives the text's length: 8 for
// "/worlds/".
const char kWorldsPrefix[] = "/worlds/";
const char kClientTag[] = "<lumoratoolboxclient>";

// Reads until the size noted at opening is reached, since one read may bring less. If the file
// ends sooner, the string shrinks to what came.
std::string readWhole(HttpFileBody& file) {
  std::string out(static_cast<std::size_t>(file.size()), '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const std::size_t n = file.read(out.data() + got, out.size() - got);
    if (n == 0) break;
    got += n;
  }
  out.resize(got);
  return out;
}

// A generated page: headers "Content-type", "Content-length", "Date".
HttpResponse htmlPage(std::string body) {
  HttpResponse r(200);
  r.setBody(std::move(body));
  r.setHeader("Content-type", "text/html");
  r.setContentLength();
  r.setDate();
  return r;
}

}  // namespace

std::string worldDirectory(const VrmlScene& world) {
  const Doc2* doc = world.worldDoc();
  if (!doc || !doc->url()) return "";
  // A copy, so that asking for the local name can never start a download.
  Doc2 copy(*doc);
  if (std::strcmp(copy.scheme(), "file") != 0) return "";
  char name[4096];
  if (!copy.localFileName(name, sizeof name)) return "";
  // The slash is kept, so "/home/a/room.wrl" gives "/home/a/".
  const char* slash = std::strrchr(name, '/');
  return slash ? std::string(name, static_cast<std::size_t>(slash + 1 - name)) : std::string("./");
}

LmHttpServer::LmHttpServer(int port, const ServedWorlds& worlds)
    : listener_(std::make_unique<ServerSocket>(port)), worlds_(worlds) {}

LmHttpServer::~LmHttpServer() = default;

void LmHttpServer::setDocumentRoot(const std::string& path) {
  documentRoot_ = path;
  hasDocumentRoot_ = true;
}

void LmHttpServer::setClientSettings(int lmPort, bool debug) noexcept {
  lmPort_ = lmPort;
  debug_ = debug;
}

int LmHttpServer::port() const noexcept { return listener_->port(); }

void LmHttpServer::poll(HttpConnection::Clock::time_point now) {
  // Clients just answered tend to come straight back. While passes keep
  // answering requests, the poll goes on for up to kBusyBudget, so a busy
  // server is not held to one set of answers per poll period, and the host's
  // thread keeps the rest of its time.
  const HttpConnection::Clock::time_point end = HttpConnection::Clock::now() + kBusyBudget;
  // The budget is measured with fresh clock readings, while now stays the same for each pass. The
  // first pass runs in any case, and a pass that answers nothing ends the poll. The time is
  // checked only between passes, so one long pass can exceed it.
  while (servePass(now) > 0 && HttpConnection::Clock::now() < end) {
  }
}

int LmHttpServer::servePass(HttpConnection::Clock::time_point now) {
  // A count below the maximum means an empty slot exists, so the search below finds a place for
  // each accepted socket. Without that check the socket would be closed again unserved.
  while (count_ < kMaxConnections && listener_->hasPendingConnection()) {
    std::unique_ptr<StreamSocket> socket = listener_->accept();
    // Refused by the system (out of descriptors): the connection waits, and
    // the next poll tries again.
    if (!socket) break;
    for (auto& slot : connections_) {
      if (!slot) {
        slot = std::make_unique<HttpConnection>(std::move(socket), now);
        ++count_;
        break;
      }
    }
  }

  int answered = 0;
  for (auto& slot : connections_) {
    if (!slot) continue;
    HttpConnection& c = *slot;
    bool drop = false;
    // The try block covers one connection, so a failing peer costs only its own slot and the round
    // goes on with the others.
    try {
      if (c.readingRequest()) {
        if (std::unique_ptr<HttpRequest> request = c.readRequest(now)) {
          ++answered;
          // close() only marks the end of the output; bytes the socket has not taken yet go out
          // through advance(), here and in later rounds.
          if (handleRequest(c, *request)) c.close();
        }
      }
      // Also called while the request is still incomplete, since this is where an idle connection
      // is found out.
      drop = c.advance(now);
    } catch (const SocketException&) {
      // A request that cannot be read, or a peer that went away, gets no
      // answer and no message.
      drop = true;
    }
    if (drop) {
      slot.reset();
      --count_;
    }
  }
  return answered;
}

bool LmHttpServer::handleRequest(HttpConnection& connection, const HttpRequest& request) {
  const std::string& path = request.path();
  std::string decoded;
  HttpResponse response;
  if (request.method() != "GET") {
    response = makeErrorResponse(501, "Specified feature is not supported by this server.");
  } else if (hasParentSegment(path) || (decodeEscapes(path, decoded) && hasParentSegment(decoded))) {
    // This test comes before the routes, so it covers world directories and the document root
    // alike. The decoded form is tested too because openContainedFile tries it as a second name.
    response = makeNotFoundResponse(path);
  } else if (path == "/") {
    // The browser resolves this against "/", so it comes back for "/index.html", which the
    // document root answers.
    response = makeMovedResponse("index.html");
  } else if (path == "/worldlist.html") {
    response = worldList();
  } else if (path.compare(0, sizeof kWorldsPrefix - 1, kWorldsPrefix) == 0) {
    // answerWorld sends its own response, or none at all, so the shared send below must be
    // skipped.
    answerWorld(connection, request);
    return true;
  } else if (hasDocumentRoot_) {
    response = fileOrNotFound(documentRoot_, path, path);
  } else {
    response = makeNotFoundResponse(path);
  }
  response.setHeader("Connection", "close");
  connection.send(std::move(response));
  return true;
}

void LmHttpServer::answerWorld(HttpConnection& connection, const HttpRequest& request) {
  const std::string& path = request.path();
  const char* end = nullptr;
  const std::uint32_t id = worldIdFromText(path.c_str() + sizeof kWorldsPrefix - 1, &end);
  // The tail keeps its slash: "/worlds/7/a/b.png" gives "/a/b.png". Without a slash the tail is
  // empty and names the world's directory itself, which openContainedFile refuses, so the answer
  // is 404.
  const char* slash = std::strchr(end, '/');
  const std::string tail = slash ? slash : "";

  HttpResponse response;
  VrmlScene* world = worlds_.findWorld(id);
  if (!world) {
    response = makeNotFoundResponse(path);
  } else if (tail == "/world.wrl") {
    // The text is built whole before sending, because the content length goes out ahead of it. The
    // route is matched before the files, so a world.wrl on disk does not take its place.
    std::ostringstream text;
    world->write(text);
    response = makeTextResponse(200, "model/vrml", text.str());
  } else if (tail == "/index.html") {
    // Without a page template the connection closes unanswered.
    if (!clientPage(id, worldDirectory(*world), response)) return;
  } else {
    const std::string directory = worldDirectory(*world);
    // The tail finds the file, while the full request path is what a 404 page shows. The doubled
    // slash where directory and tail meet disappears when the real path is resolved.
    response = directory.empty() ? makeNotFoundResponse(path) : fileOrNotFound(directory, tail, path);
  }
  response.setHeader("Connection", "close");
  connection.send(std::move(response));
}

HttpResponse LmHttpServer::worldList() const {
  std::string body = "<html><body>\r\n<p>Worlds currently available:<ul>\r\n";
  for (const std::uint32_t id : worlds_.worldIds()) {
    const VrmlScene* world = worlds_.findWorld(id);
    // An id that no longer finds a world is left out of the list.
    if (!world) continue;
    body += "<li><a href=\"/worlds/" + std::to_string(id) + "/index.html\" target=\"_top\">" +
            htmlEscape(world->description()) + "</a></li>\r\n";
  }
  body += "</ul></p></body></html>\r\n";
  return htmlPage(std::move(body));
}

bool LmHttpServer::clientPage(std::uint32_t id, const std::string& worldDir, HttpResponse& out) const {
  std::unique_ptr<HttpFileBody> file;
  // The world's own directory is tried first and the document root second, so a world can bring
  // its own page. A failed opening only leads on to the next try.
  for (int i = 0; i < 2 && !file; ++i) {
    const std::string& directory = i == 0 ? worldDir : documentRoot_;
    if (directory.empty() || (i == 1 && !hasDocumentRoot_)) continue;
    try {
      file = openContainedFile(directory, "/worldpage.html");
    } catch (const HttpException&) {
    }
  }
  if (!file) return false;
  std::string page = readWhole(*file);

  // Seen from "/worlds/7/index.html", "../../lmclient.jar" is "/lmclient.jar", so the archive is
  // served from the document root.
  std::string element =
      "<applet code=\"com.corvanta.toolbox.lm.client.AppLM\" archive=\"../../lmclient.jar\" width=\"0\" "
      "height=\"0\" mayscript>\r\n"
      "\t\t<param name=\"world\" value=\"" +
      std::to_string(id) +
      "\">\r\n"
      "\t\t<param name=\"port\" value=\"" +
      std::to_string(lmPort_) + "\">\r\n";
  if (debug_) element += "\t\t<param name=\"debug\" value=\"on\">\r\n";
  element += "Sorry, your browser does not support Java.\r\n</applet>";

  // The first tag is replaced by the element; a page without the tag gets it at the end, so the
  // client starts either way.
  const std::size_t tag = page.find(kClientTag);
  if (tag == std::string::npos)
    page += element;
  else
    page.replace(tag, sizeof kClientTag - 1, element);

  // out is set only on success, and the page is complete by now, so its content length counts the
  // inserted element.
  out = htmlPage(std::move(page));
  return true;
}

// Turns the exception of a failed opening into an ordinary answer, so it does not reach servePass
// and the client gets a 404.
HttpResponse LmHttpServer::fileOrNotFound(const std::string& directory, const std::string& path,
                                          const std::string& requestPath) const {
  try {
    return makeFileResponse(200, openContainedFile(directory, path), path);
  } catch (const HttpException&) {
    return makeNotFoundResponse(requestPath);
  }
}
