/*
 * Checks how http documents are fetched into temporary files, and what happens to those files
 * afterwards. The Download fixture shares one HTTP server among its tests but points TMPDIR at a
 * new directory for each, so counting that directory's entries reveals copies left behind. Some
 * tests go through Doc and Doc2, which remove their own copies; others call
 * activeSystem->downloadUrl directly and must delete the file and free the returned name
 * themselves. OneShotServer supplies fixed replies, including broken ones, where an ordinary
 * server would not do.
 */
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include "TestSupport.h"
#include "WxTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <cstdlib>
#include <memory>
#include <string>

using testsupport::HttpServer;
using testsupport::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Registered during static initialisation, before the tests run. Googletest takes ownership of the
// environment, so nothing here deletes it.
testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxTestEnvironment);

// Since 7 and 256 share no factor, the bytes step through all 256 values: 0, 7, 14 and so on. The
// body therefore holds zero bytes and line ends, which text handling would damage.
std::string binaryBody() {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += char(i * 7 % 256);
  return body;
}

class Download : public testing::Test {
protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    mkdir(root_->file("dir").c_str(), 0700);
    mkdir(root_->file("dir/sub").c_str(), 0700);
    testsupport::writeFile(root_->file("a.wrl"), "#VRML V2.0 utf8\nShape {}\n");
    testsupport::writeFile(root_->file("dir/w.wrl"), "#VRML V2.0 utf8\nInline { url \"sub/b.wrl\" }\n");
    testsupport::writeFile(root_->file("dir/sub/b.wrl"), "#VRML V2.0 utf8\nGroup {}\n");
    testsupport::writeFile(root_->file("dir/t.png"), binaryBody());
    testsupport::writeFile(root_->file("my world.wrl"), "#VRML V2.0 utf8\n");
    server_ = new HttpServer(root_->path());
  }
  static void TearDownTestSuite() {
    // The server goes first, because it serves files from the directory that root_ removes.
    delete server_;
    delete root_;
    server_ = nullptr;
    root_ = nullptr;
  }

  // Temporary copies go to a directory of this test, so that a copy left
  // behind is seen.
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body.
    ASSERT_NE(server_->port(), 0) << "the test HTTP server did not start";
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    if (old) oldTmp_ = old;
    setenv("TMPDIR", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset is removed again, since an empty TMPDIR is not the same as none.
    if (hadTmp_)
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  std::string url(const std::string& path) const { return server_->url(path); }
  static TempDir* root_;
  static HttpServer* server_;
  TempDir tmp_;
  bool hadTmp_ = false;
  std::string oldTmp_;
};

TempDir* Download::root_ = nullptr;
HttpServer* Download::server_ = nullptr;

TEST_F(Download, FetchedDocumentIsATemporaryCopyRemovedWithTheDocument) {
  std::string name;
  {
    Doc2 doc(url("a.wrl#Start").c_str());
    const char* local = doc.localFileName();
    ASSERT_NE(local, nullptr);
    name = local;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind(tmp_.path() + "/LM", 0), 0u) << name;
    EXPECT_EQ(testsupport::readFile(name), "#VRML V2.0 utf8\nShape {}\n");
    // Fetched once: the same copy answers again.
    char again[256];
    ASSERT_TRUE(doc.localFileName(again, sizeof again));
    EXPECT_EQ(name, again);
    EXPECT_EQ(tmp_.entries().size(), 1u);
    // A copy of the document shares no local file.
    Doc2 copy(doc);
    EXPECT_EQ(copy.tempName(), nullptr);
  }
  EXPECT_FALSE(testsupport::fileExists(name));
  EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(Download, BinaryBodyArrivesWhole) {
  Doc doc(url("dir/t.png").c_str());
  std::FILE* f = doc.fopen("rb");
  ASSERT_NE(f, nullptr);
  std::string body;
  char chunk[700];
  // Reads until fread returns nothing: 5000 bytes come as seven chunks of 700 and one of 100. The
  // length is passed to append because the data contains zero bytes.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) body.append(chunk, n);
  EXPECT_EQ(body, binaryBody());
  EXPECT_EQ(tmp_.entries().size(), 1u);
  // Closing removes the copy at once, not only at destruction.
  doc.fclose();
  EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(Download, RelativeUrlsResolveAgainstAnHttpBase) {
  Doc2 world(url("dir/w.wrl").c_str());
  Doc2 inlined("sub/b.wrl", &world);
  EXPECT_EQ(std::string(inlined.url()), url("dir/sub/b.wrl"));
  Doc2InputStream in(inlined);
  ASSERT_TRUE(in);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(second, "Group {}");

  Doc texture("t.png", &world);
  EXPECT_EQ(std::string(texture.url()), url("dir/t.png"));
  char name[256];
  ASSERT_TRUE(texture.localFileName(name, sizeof name));
  EXPECT_EQ(testsupport::readFile(name), binaryBody());
}

TEST_F(Download, QueryIsPartOfTheRequest) {
  Doc2 doc(url("a.wrl?view=1").c_str());
  ASSERT_NE(doc.localFileName(), nullptr);
  EXPECT_EQ(testsupport::readFile(doc.localFileName()), "#VRML V2.0 utf8\nShape {}\n");
}

// A raw blank would end the address in the HTTP request line, so it has to be sent encoded.
TEST_F(Download, BlanksInTheNameAreEncoded) {
  Doc2 doc(url("my world.wrl").c_str());
  ASSERT_NE(doc.localFileName(), nullptr);
  EXPECT_EQ(testsupport::readFile(doc.localFileName()), "#VRML V2.0 utf8\n");
}

// Answers one request with a fixed body and keeps the request's text.
class OneShotServer {
public:
  explicit OneShotServer(std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")
      : reply_(std::move(reply)), fd_(testsupport::listenOnLoopback(&port_)) {
    // Started in the constructor body, when the members that serve() uses have all been
    // initialised.
    thread_ = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    // On Linux, shutting down a listening socket makes a blocked accept fail, so the join ends
    // even if no client ever came. The descriptor is closed only after the join, so the thread
    // cannot meet a reused number.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  // Valid once the download returned.
  std::string request() const { return request_; }

private:
  void serve() {
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    char buffer[4096];
    // The request may arrive in several pieces; a blank line marks the end of its headers. If the
    // client stops early, the loop ends and the reply is still attempted.
    while (request_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request_.append(buffer, size_t(n));
    }
    // Without MSG_NOSIGNAL, a client that has already gone could end the whole test process with
    // SIGPIPE.
    send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    close(client);
  }

  const std::string reply_;
  // Must stay declared before fd_: members are initialised in declaration order, and the listen
  // call that sets fd_ also writes port_, which a later = 0 would wipe out.
  int port_ = 0;
  int fd_ = -1;
  std::string request_;
  std::thread thread_;
};

TEST_F(Download, UrlTextCannotAddRequestHeaders) {
  OneShotServer server;
  ASSERT_NE(server.port(), 0);
  const std::string u = "http://127.0.0.1:" + std::to_string(server.port()) +
                        "/a.wrl\r\nX-Injected: 1\r\n\r\n#frag";
  char* name = activeSystem->downloadUrl(u.c_str());
  EXPECT_STRNE(name, "");
  EXPECT_EQ(testsupport::readFile(name), "ok");
  activeSystem->deleteFile(name);
  delete[] name;
  const std::string request = server.request();
  // Each line break is sent as %0D%0A and the blank as %20, so the whole text stays in one request
  // line. The fragment #frag is not sent.
  EXPECT_EQ(request.rfind("GET /a.wrl%0D%0AX-Injected:%201%0D%0A%0D%0A HTTP/1.", 0), 0u) << request;
  EXPECT_EQ(request.find("\r\nX-Injected"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
            std::string::npos)
      << request;
}

TEST_F(Download, AnswersOtherThanOkAndCutBodiesAreFailures) {
  // The replies are an error status, a redirect, which is not followed, a body of 11 bytes where
  // 100 were announced, text that is not HTTP, and a connection closed without an answer.
  const char* const kReplies[] = {
      "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nno",
      "HTTP/1.0 301 Moved\r\nLocation: /b.wrl\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly a part",
      "garbage\r\n\r\n",
      "",
  };
  for (const char* reply : kReplies) {
    SCOPED_TRACE(reply);
    OneShotServer server(reply);
    ASSERT_NE(server.port(), 0);
    const std::string u = "http://127.0.0.1:" + std::to_string(server.port()) + "/a.wrl";
    CaptureStderr();
    char* name = activeSystem->downloadUrl(u.c_str());
    EXPECT_EQ(GetCapturedStderr(), "Could not download file \"" + u + "\"");
    EXPECT_STREQ(name, "");
    if (*name) activeSystem->deleteFile(name);  // keeps the next case's count honest
    delete[] name;
    EXPECT_TRUE(tmp_.entries().empty());
  }
}

TEST_F(Download, NewUrlDropsTheOldCopy) {
  Doc2 doc2(url("a.wrl").c_str());
  ASSERT_NE(doc2.localFileName(), nullptr);
  Doc doc(url("a.wrl").c_str());
  char name[256];
  ASSERT_TRUE(doc.localFileName(name, sizeof name));
  EXPECT_EQ(tmp_.entries().size(), 2u);
  // The old copy goes as soon as the URL changes, and the empty directory afterwards shows that
  // assigning does not fetch the new document.
  doc2.assignUrl("b.wrl", &doc2);
  doc.assignUrl("b.wrl", &doc);
  EXPECT_EQ(doc2.tempName(), nullptr);
  EXPECT_TRUE(tmp_.entries().empty());
  EXPECT_EQ(std::string(doc.url()), url("b.wrl"));
}

TEST_F(Download, FailuresAreReportedOnceAndLeaveNoFile) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/a.wrl";
  // The port 99999 lies above 65535, the highest TCP port. All these cases give the same message
  // with the URL as written, line breaks included.
  const std::string urls[] = {
      url("missing.wrl"),              // 404
      refused,                         // nothing listens
      "http://127.0.0.1:99999/a.wrl",  // no such port
      "http:///a.wrl",                 // no host
      "http://bad\r\nhost/a.wrl",      // not a host name
  };
  for (const std::string& u : urls) {
    SCOPED_TRACE(u);
    Doc2 doc(u.c_str());
    CaptureStderr();
    EXPECT_EQ(doc.localFileName(), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "Could not download file \"" + u + "\"");
    // An empty tempName records a fetch that failed, while a document that has not fetched
    // anything has null; the second call below therefore stays silent.
    EXPECT_STREQ(doc.tempName(), "");
    // Not retried for this document.
    CaptureStderr();
    EXPECT_EQ(doc.localFileName(), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");
    Doc2InputStream in(doc);
    EXPECT_FALSE(in);
    EXPECT_TRUE(tmp_.entries().empty());
  }
}

TEST_F(Download, FailedDocFopenAnswersNull) {
  Doc doc(url("missing.png").c_str());
  CaptureStderr();
  EXPECT_EQ(doc.fopen("rb"), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "Could not download file \"" + url("missing.png") + "\"");
  EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(Download, NoTemporaryFileMeansNoDownload) {
  // This directory is never created, so no temporary file can be made in it. TearDown puts TMPDIR
  // back.
  setenv("TMPDIR", tmp_.file("absent").c_str(), 1);
  CaptureStderr();
  char* name = activeSystem->downloadUrl(url("a.wrl").c_str());
  EXPECT_EQ(GetCapturedStderr(), "Could not download file \"" + url("a.wrl") + "\"");
  EXPECT_STREQ(name, "");
  delete[] name;
  EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(Download, SilentServerTimesOut) {
  // Takes connections (the kernel completes them) but never answers.
  int port = 0;
  const int fd = testsupport::listenOnLoopback(&port);
  ASSERT_GE(fd, 0);
  const std::string silent = "http://127.0.0.1:" + std::to_string(port) + "/a.wrl";

  const auto start = std::chrono::steady_clock::now();
  CaptureStderr();
  char* name = activeSystem->downloadUrl(silent.c_str());
  // The text does not matter here, but the capture has to be ended because googletest allows one
  // stderr capture at a time.
  GetCapturedStderr();
  const auto waited = std::chrono::steady_clock::now() - start;
  close(fd);
  EXPECT_STREQ(name, "");
  delete[] name;
  // Three times the configured wait is an upper limit that leaves room for a slow machine; the
  // steady clock is not affected by changes to the system time.
  EXPECT_LT(waited, std::chrono::seconds(System::kDownloadWaitSeconds * 3));
  EXPECT_TRUE(tmp_.entries().empty());
}

}  // namespace
