/*
 * Sends raw requests to an LmHttpServer through real sockets and compares whole answers, with only
 * the date masked. The server moves only inside poll, so a client that waits for an answer must
 * keep calling pump, or both sides would stand still. A fixture lays out a world directory, a
 * document root and a file outside both, and starts a new server for each test. The tests go from
 * routes and page templates to paths and requests that must be refused, and then to connections
 * that are slow, too many, idle, large or carry a body.
 */
#include "net/LmHttpServer.h"

#include "NetTestSupport.h"

#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char kWorld[] = "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 3 }\n";
// The applet element takes the place of the tag alone, so the line breaks around it stay in the
// page.
const char kTemplate[] = "<html><body>\n<lumoratoolboxclient>\n</body></html>\n";

// A response as it must come: the status line, the headers in this order
// (Date masked), "Connection: close", the body.
std::string response(const std::string& status, const std::vector<std::string>& headers, const std::string& body) {
  std::string out = "HTTP/1.1 " + status + "\r\n";
  // "Content-length" and "Date" stand for lines filled in here; any other entry is copied as it
  // is. The order matters because the answer is compared as one string.
  for (const std::string& h : headers) {
    if (h == "Content-length")
      out += "Content-length: " + std::to_string(body.size()) + "\r\n";
    else if (h == "Date")
      out += "Date: <date>\r\n";
    else
      out += h + "\r\n";
  }
  return out + "Connection: close\r\n\r\n" + body;
}

// The message goes in as HTML without escaping, so callers pass it just as the page must show it.
// Extra headers follow the three fixed ones.
std::string errorResponse(const std::string& status, const std::string& message,
                          const std::vector<std::string>& extra = {}) {
  std::vector<std::string> headers = {"Content-length", "Date", "Content-type: text/html"};
  headers.insert(headers.end(), extra.begin(), extra.end());
  return response(status, headers,
                  "<html><head><title>" + status + "</title></head>\r\n<body><h1>" + status + "</h1><p>" + message +
                      "</p></body>\r\n");
}

// The path is expected as the client sent it, with percent codes left undecoded but HTML
// characters escaped: <b> is shown as &lt;b&gt;.
std::string notFound(const std::string& shownPath) {
  return errorResponse("404 Not Found", "The file you requested, <em>" + shownPath + "</em>, was not found.");
}

// The port here is the one from setClientSettings, not the HTTP port. The debug parameter is left
// out altogether when off, rather than set to "off".
std::string applet(int world, int port, bool debug) {
  return "<applet code=\"com.corvanta.toolbox.lm.client.AppLM\" archive=\"../../lmclient.jar\" width=\"0\" "
         "height=\"0\" mayscript>\r\n\t\t<param name=\"world\" value=\"" +
         std::to_string(world) + "\">\r\n\t\t<param name=\"port\" value=\"" + std::to_string(port) + "\">\r\n" +
         (debug ? "\t\t<param name=\"debug\" value=\"on\">\r\n" : "") +
         "Sorry, your browser does not support Java.\r\n</applet>";
}

class HttpServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.write("mainpage/index.html", "<html>home</html>");
    dir.write("mainpage/worldpage.html", kTemplate);
    // The explicit length of 6 keeps the zero byte and the one after it; without it the string
    // would end after "PNG".
    dir.write("worlds/tex.png", std::string("\x89PNG\0\1", 6));
    dir.write("worlds/photo.JPG", "jpeg bytes");
    dir.write("worlds/sub dir/a.txt", "spaced");
    dir.write("secret.txt", "outside");
    // The title holds & and < so that the world list has something to escape. This is the first
    // world added, and the requests below address it as 1.
    robot = worlds.add(dir.write("worlds/robot.wrl", kWorld), true, "Robot & <friends>");
    // Port 0 lets the system choose a free port, which clients then ask for through port(), so
    // parallel runs do not collide.
    server = std::make_unique<LmHttpServer>(0, worlds);
    server->setDocumentRoot(dir.path + "/mainpage/");
    server->setClientSettings(18124, false);
  }

  // Reads until the server closes, which it does after each answer. An empty result therefore
  // means that the connection was closed without one.
  std::string get(const std::string& request) {
    TcpClient client(server->port());
    client.send(request);
    return maskDate(client.readToEnd(pump));
  }

  TempDir dir;
  TestWorlds worlds;
  std::uint32_t robot = 0;
  // Declared after the directory and the worlds, so it is destroyed before them.
  std::unique_ptr<LmHttpServer> server;
  // The lambda looks up the server when called, so it may be made before SetUp has created one.
  std::function<void()> pump = [this] { server->poll(); };
};

TEST_F(HttpServerTest, RoutesAnswerByteForByte) {
  std::ostringstream wrl;
  // The expected body comes from the world's own writer, so a change of its layout does not break
  // this test.
  worlds.world(robot).write(wrl);
  const std::string page = "<html><body>\n" + applet(1, 18124, false) + "\n</body></html>\n";
  // The header order differs by kind of answer: generated pages begin with the content type, files
  // with the date, errors with the length. The world is served as world.wrl although its file is
  // robot.wrl, and index.html under a world is generated, as no such file exists there.
  const struct {
    const char* request;
    std::string expected;
  } kCases[] = {
      {"GET / HTTP/1.1\r\n\r\n",
       errorResponse("301 Moved Permanently", "File was moved to <a href=\"index.html\">index.html</a>.",
                     {"Location: index.html"})},
      {"GET /worldlist.html HTTP/1.1\r\nHost: x\r\n\r\n",
       response("200 OK", {"Content-type: text/html", "Content-length", "Date"},
                "<html><body>\r\n<p>Worlds currently available:<ul>\r\n"
                "<li><a href=\"/worlds/1/index.html\" target=\"_top\">Robot &amp; &lt;friends&gt;</a></li>\r\n"
                "</ul></p></body></html>\r\n")},
      {"GET /worlds/1/world.wrl HTTP/1.0\r\n\r\n",
       response("200 OK", {"Content-type: model/vrml", "Date", "Content-length"}, wrl.str())},
      {"GET /worlds/1/index.html HTTP/1.1\r\n\r\n",
       response("200 OK", {"Content-type: text/html", "Content-length", "Date"}, page)},
      {"GET /worlds/1/tex.png HTTP/1.1\r\n\r\n",
       response("200 OK", {"Date", "Content-length", "Content-type: image/png"}, std::string("\x89PNG\0\1", 6))},
      {"GET /worlds/1/photo.JPG HTTP/1.1\r\n\r\n",
       response("200 OK", {"Date", "Content-length", "Content-type: application/octet-stream"}, "jpeg bytes")},
      {"GET /worlds/1/sub%20dir/a.txt HTTP/1.1\r\n\r\n",
       response("200 OK", {"Date", "Content-length", "Content-type: text/plain"}, "spaced")},
      {"GET /index.html HTTP/1.1\r\n\r\n",
       response("200 OK", {"Date", "Content-length", "Content-type: text/html"}, "<html>home</html>")},
      {"GET /worlds/9/index.html HTTP/1.1\r\n\r\n", notFound("/worlds/9/index.html")},
      {"GET /worlds/1 HTTP/1.1\r\n\r\n", notFound("/worlds/1")},
      {"GET /worlds/1/<b>.png HTTP/1.1\r\n\r\n", notFound("/worlds/1/&lt;b&gt;.png")},
      {"POST /worldlist.html HTTP/1.1\r\n\r\n",
       errorResponse("501 Not Implemented", "Specified feature is not supported by this server.")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(get(c.request), c.expected);
  }
  EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(HttpServerTest, TheClientPageComesFromTheWorldsOwnTemplateFirst) {
  // New settings apply to pages made afterwards, without a new server.
  server->setClientSettings(7001, true);
  dir.write("worlds/worldpage.html", "<p>own page</p>");  // no tag: the element goes last
  const std::string page = "<p>own page</p>" + applet(1, 7001, true);
  EXPECT_EQ(get("GET /worlds/1/index.html HTTP/1.1\r\n\r\n"),
            response("200 OK", {"Content-type: text/html", "Content-length", "Date"}, page));

  // Without any template the connection closes unanswered.
  unlink((dir.path + "/worlds/worldpage.html").c_str());
  // Both templates have to go, since the one in the document root serves worlds that have none of
  // their own. The empty answer also shows that no template is remembered from the request before.
  unlink((dir.path + "/mainpage/worldpage.html").c_str());
  EXPECT_EQ(get("GET /worlds/1/index.html HTTP/1.1\r\n\r\n"), "");
}

TEST_F(HttpServerTest, NothingOutsideTheWorldOrTheRootIsServed) {
  // The link's own path lies inside the world directory and only its target is outside, so looking
  // at the text of the path would not be enough to refuse it.
  ASSERT_EQ(symlink((dir.path + "/secret.txt").c_str(), (dir.path + "/worlds/link.txt").c_str()), 0);
  // Here the link is a directory in the middle of the path, not the file at its end.
  ASSERT_EQ(symlink(dir.path.c_str(), (dir.path + "/mainpage/up").c_str()), 0);
  // Opening a pipe for reading normally waits for a writer. None ever comes here, so a server that
  // did so would hang this test.
  mkfifo((dir.path + "/worlds/pipe.txt").c_str(), 0600);
  // The percent forms become ".." or a zero byte once decoded, so the refusal has to hold for the
  // decoded path too. A zero byte would otherwise cut the name short at "sub".
  const struct {
    const char* path;
    const char* shown;
  } kCases[] = {
      {"/worlds/1/../secret.txt", "/worlds/1/../secret.txt"},
      {"/worlds/1/%2e%2e/secret.txt", "/worlds/1/%2e%2e/secret.txt"},
      {"/worlds/1/%2E%2E/%2E%2E/%2E%2E/etc/passwd", "/worlds/1/%2E%2E/%2E%2E/%2E%2E/etc/passwd"},
      {"/..\\secret.txt", "/..\\secret.txt"},
      {"/..", "/.."},
      {"/etc/passwd", "/etc/passwd"},
      {"/worlds/1//etc/passwd", "/worlds/1//etc/passwd"},
      {"/worlds/1/link.txt", "/worlds/1/link.txt"},
      {"/up/secret.txt", "/up/secret.txt"},
      {"/worlds/1/pipe.txt", "/worlds/1/pipe.txt"},
      {"/worlds/1/sub%00dir/a.txt", "/worlds/1/sub%00dir/a.txt"},
      {"/worlds/1/", "/worlds/1/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // A refused path gets the same 404 as a missing file, so the answer does not tell the two
    // apart.
    EXPECT_EQ(get(std::string("GET ") + c.path + " HTTP/1.1\r\n\r\n"), notFound(c.shown));
  }
}

TEST_F(HttpServerTest, MalformedRequestsCloseWithoutAnAnswer) {
  // Header lines of 2046 characters, and of 2044, which with its carriage
  // return stays below the limit.
  const std::string tooLong = "X: " + std::string(2043, 'h');
  const std::string longest = "X: " + std::string(2041, 'h');
  std::string manyHeaders = "GET / HTTP/1.1\r\n";
  // Each of the 101 lines is far below the length limit, so only their number can get this request
  // dropped.
  for (int i = 0; i < 101; ++i) manyHeaders += "X-" + std::to_string(i) + ": v\r\n";
  const std::string kCases[] = {
      "GET /\r\n\r\n",                           // no version
      "\r\n",                                    // no request line
      "GET / HTTP/1.1\r\nHost: a\x01z\r\n\r\n",  // control character
      "GET / HTTP/1.1\r\nHost: a\rz\r\n\r\n",    // a carriage return inside a line
      "GET /\xc3\xa9 HTTP/1.1\r\n\r\n",          // not ASCII
      "GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
      "GET / HTTP/1.1\r\n" + tooLong + "\r\n\r\n",
      manyHeaders + "\r\n",
  };
  for (const std::string& request : kCases) {
    // Shortened because some of these requests are thousands of characters long.
    SCOPED_TRACE(request.substr(0, 60));
    EXPECT_EQ(get(request), "");
  }
  // The counterpart to the long line above: this one is accepted, and the 404 proves that the
  // request was read and routed.
  EXPECT_EQ(get("GET /worlds/9/index.html HTTP/1.1\r\n" + longest + "\r\n\r\n"),
            notFound("/worlds/9/index.html"));
  EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(HttpServerTest, ARequestLineOfAMegabyteIsDroppedAndTheServerGoesOn) {
  // A megabyte may not fit into the socket buffers, so the client has to send and poll in turns; a
  // plain send could block with nobody reading.
  TcpClient client(server->port());
  // The server stops reading at the limit and closes: the rest of the send
  // fails, or is taken and dropped, and no answer comes.
  client.sendWhilePumping("GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\n\r\n", pump);
  EXPECT_TRUE(client.closedByServer(pump));
  EXPECT_EQ(get("GET /worlds/9/index.html HTTP/1.1\r\n\r\n"), notFound("/worlds/9/index.html"));
}

TEST_F(HttpServerTest, ASlowClientIsReadAcrossPolls) {
  const std::string request = "GET /worlds/1/photo.JPG HTTP/1.1\r\nUser-Agent: slow\r\n\r\n";
  TcpClient client(server->port());
  for (const char c : request) {
    client.send(std::string(1, c));
    // Gives the byte time to arrive, so that the polls see the request in many small pieces.
    usleep(200);
    server->poll();
  }
  EXPECT_EQ(maskDate(client.readToEnd(pump)),
            response("200 OK", {"Date", "Content-length", "Content-type: application/octet-stream"}, "jpeg bytes"));
}

TEST_F(HttpServerTest, A65thConnectionWaitsUntilASlotFrees) {
  std::vector<std::unique_ptr<TcpClient>> held;
  for (std::size_t i = 0; i < LmHttpServer::kMaxConnections; ++i)
    held.push_back(std::make_unique<TcpClient>(server->port()));
  // One poll need not take every waiting connection. The limit of 20 makes a server that stops
  // accepting fail the check below instead of looping forever.
  for (int i = 0; i < 20 && server->connectionCount() < LmHttpServer::kMaxConnections; ++i) server->poll();
  ASSERT_EQ(server->connectionCount(), LmHttpServer::kMaxConnections);

  // The system completes this connection on the listening socket by itself, so the client can
  // connect and send before the server has accepted it.
  TcpClient waiting(server->port());
  waiting.send("GET /index.html HTTP/1.1\r\n\r\n");
  for (int i = 0; i < 10; ++i) server->poll();
  EXPECT_EQ(server->connectionCount(), LmHttpServer::kMaxConnections);

  held.front().reset();  // frees a slot once the server sees the close
  EXPECT_EQ(maskDate(waiting.readToEnd(pump)),
            response("200 OK", {"Date", "Content-length", "Content-type: text/html"}, "<html>home</html>"));
}

TEST_F(HttpServerTest, AbandonedAndIdleConnectionsFreeTheirSlots) {
  for (int i = 0; i < 200; ++i) {
    TcpClient gone(server->port());
    if (i % 2) gone.send("GET /worldlist");  // half a request, then away
    // Polling only every tenth time leaves many clients already gone before the server first sees
    // them.
    if (i % 10 == 0) server->poll();
  }
  for (int i = 0; i < 20 && server->connectionCount() > 0; ++i) {
    server->poll();
    usleep(1000);
  }
  EXPECT_EQ(server->connectionCount(), 0u);
  EXPECT_EQ(get("GET /worlds/9/index.html HTTP/1.1\r\n\r\n"), notFound("/worlds/9/index.html"));

  // A client that connects and says nothing is closed once it has been idle
  // for too long.
  TcpClient idle(server->port());
  // The test passes its own times to poll, so the idle limit is checked without waiting for it.
  // The first poll accepts the client at start; half the limit later it must still be there, and
  // one second past the limit it must be gone.
  const auto start = HttpConnection::Clock::now();
  server->poll(start);
  ASSERT_EQ(server->connectionCount(), 1u);
  server->poll(start + HttpConnection::kIdleTimeout / 2);
  EXPECT_EQ(server->connectionCount(), 1u);
  server->poll(start + HttpConnection::kIdleTimeout + std::chrono::seconds(1));
  EXPECT_EQ(server->connectionCount(), 0u);
  EXPECT_TRUE(idle.closedByServer(pump));
}

TEST_F(HttpServerTest, ALargeFileIsSentWholeWithoutHoldingThePoll) {
  std::string big(5 << 20, '\0');
  // i * 7 alone repeats every 256 bytes, so i / 4096 shifts each block by one: block 0 begins with
  // 0 and block 1 with 1. A block sent twice or left out then shows up in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  dir.write("worlds/movie.mpg", big);
  EXPECT_EQ(get("GET /worlds/1/movie.mpg HTTP/1.1\r\n\r\n"),
            response("200 OK", {"Date", "Content-length", "Content-type: application/octet-stream"}, big));
}

TEST_F(HttpServerTest, ARequestWithABodyIsStillAnswered) {
  TcpClient client(server->port());
  client.send("POST /worldlist.html HTTP/1.1\r\nContent-length: 9\r\n\r\nname=");
  // These polls let the server see the headers and the first part of the body before the rest is
  // sent. Closing a socket that still has unread input can reset the connection and cost the
  // client its answer, so the late bytes matter here.
  for (int i = 0; i < 3; ++i) server->poll();
  client.send("robot");
  EXPECT_EQ(maskDate(client.readToEnd(pump)),
            errorResponse("501 Not Implemented", "Specified feature is not supported by this server."));
}

}  // namespace
