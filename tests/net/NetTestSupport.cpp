/*
 * Supplies the test side of the server tests: an in-memory registry of scenes, scratch
 * directories, raw socket clients and builders for datagram bytes. A test typically writes a world
 * file, registers it to get an id, and then talks to the server through a client while that same
 * test runs the server's polling. The TCP reads and the non-blocking send take a pump callback for
 * this, since the server makes no progress while the client waits. Helpers that cannot do their
 * job throw std::runtime_error, whereas a UDP receive reports silence as an empty string.
 */
#include "NetTestSupport.h"

#include "vrml/fields/VrmlField.h"
#include "vrml/scene/VrmlScene.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

// ---- Worlds ----

TestWorlds::TestWorlds() = default;
TestWorlds::~TestWorlds() = default;

// Ids count up from 1 and are not reused, so the first two worlds get 1 and 2 and tests can write
// these into expected paths. An empty file name reaches the scene as a null pointer.
std::uint32_t TestWorlds::add(const std::string& file, bool open, const std::string& description) {
  auto world = std::make_unique<VrmlScene>(file.empty() ? nullptr : file.c_str());
  if (open) world->open();
  world->setDescription(description);
  const std::uint32_t id = next_++;
  worlds_[id] = std::move(world);
  return id;
}

VrmlScene* TestWorlds::findWorld(std::uint32_t id) const {
  const auto it = worlds_.find(id);
  return it == worlds_.end() ? nullptr : it->second.get();
}

std::vector<std::uint32_t> TestWorlds::worldIds() const {
  std::vector<std::uint32_t> ids;
  for (const auto& w : worlds_) ids.push_back(w.first);
  return ids;
}

// The value is turned into text at once, so the entry keeps what the field held at that moment
// even if it changes later. The scene is left out of the entry, so equal events from two worlds
// look the same.
void TestWorlds::recordFieldEvent(VrmlScene&, const char* nodeName, const char* fieldName, const VrmlField& value) {
  recorded.push_back(std::string(nodeName) + "." + fieldName + "=" + fieldText(value));
}

std::string fieldText(const VrmlField& value) {
  std::ostringstream os;
  value.printValue(os, 0);
  return os.str();
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not a
  // string literal.
  char pattern[] = "/tmp/lmnetXXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  path = pattern;
}

TempDir::~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
  const std::string file = path + "/" + relative;
  // An output stream does not create missing folders, so the parent is made first: for "a/b.wrl"
  // that is the folder a under path.
  std::system(("mkdir -p \"$(dirname '" + file + "')\"").c_str());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is handed out.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// ---- TCP ----

TcpClient::TcpClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The system completes the connection from the listener's backlog; the
  // server takes it at its next poll.
  if (fd_ < 0) throw std::runtime_error("socket");
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return;
  // A signal (the fuzzer's timers) can interrupt the call; the connection
  // then completes on its own.
  int error = errno;
  // Writability tells that the interrupted attempt has ended, and SO_ERROR then yields its result,
  // 0 for success. Storing that in error lets the check below serve both ways of failing.
  if (error == EINTR) {
    pollfd p{fd_, POLLOUT, 0};
    socklen_t size = sizeof error;
    while (::poll(&p, 1, 5000) < 0 && errno == EINTR) {
    }
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  if (error != 0) throw std::runtime_error(std::string("connect: ") + std::strerror(error));
}

TcpClient::~TcpClient() { close(); }

void TcpClient::close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 makes a repeated close do nothing, so the destructor cannot close a descriptor number
  // that the system has since given to another socket.
  fd_ = -1;
}

void TcpClient::shutdownSending() { ::shutdown(fd_, SHUT_WR); }

void TcpClient::abort() {
  // Lingering switched on with a time of zero makes the close discard unsent data and send a reset
  // instead of the normal shutdown.
  const linger reset{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close();
}

void TcpClient::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, so the loop continues from the offset reached.
    // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send");
    sent += static_cast<std::size_t>(n);
  }
}

bool TcpClient::sendWhilePumping(const std::string& bytes, const std::function<void()>& pump) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // With pump running the server on this thread, a blocking send could wait forever once the
    // buffers are full, so a full socket returns here and gives pump its turn.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pump();
    } else {
      return false;
    }
  }
  return true;
}

std::string TcpClient::readToEnd(const std::function<void()>& pump, int timeoutMs) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    pump();
    pollfd p{fd_, POLLIN, 0};
    // The short wait of 5 ms keeps pump running often while the client has nothing to read.
    if (::poll(&p, 1, 5) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // End-of-file and a reset both end the reading, and the bytes that came before either are
    // still returned.
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  throw std::runtime_error("the server did not close the connection; got: " + out.substr(0, 200));
}

// Any byte received before the close makes the answer false, as does running out of time. It
// therefore tests for a connection ended without a response.
bool TcpClient::closedByServer(const std::function<void()>& pump, int timeoutMs) {
  try {
    return readToEnd(pump, timeoutMs).empty();
  } catch (const std::runtime_error&) {
    return false;
  }
}

// A date of another form is left as it stands, so the caller's comparison with the masked text
// fails. Only the first match is replaced.
std::string maskDate(const std::string& response) {
  static const std::regex date("Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} "
                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                               "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT\r\n");
  return std::regex_replace(response, date, "Date: <date>\r\n", std::regex_constants::format_first_only);
}

// ---- UDP ----

UdpPeer::UdpPeer() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 from the initialisation, so the system picks a free one, which port()
  // reads back.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
}

UdpPeer::~UdpPeer() { ::close(fd_); }

void UdpPeer::sendTo(int port, const std::string& bytes) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0)
    throw std::runtime_error("sendto");
}

// A timeout, an error and a datagram without content all give the same empty string.
std::string UdpPeer::receive(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return "";
  char buffer[65536];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

int UdpPeer::port() const {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
  return ntohs(a.sin_port);
}

std::string u32(std::uint32_t v) {
  // The most significant byte goes first, so 2 becomes 00 00 00 02. The string is built with an
  // explicit length because such zero bytes would otherwise end it.
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return std::string(b, 4);
}
std::string u8(std::uint8_t v) { return std::string(1, char(v)); }
// The length takes two bytes, high one first: "T" becomes 00 01 followed by the letter.
std::string str(const std::string& s) { return std::string{char(s.size() >> 8), char(s.size())} + s; }
std::string f32(float v) {
  // The float's bit pattern is copied unchanged and then written like an integer, so 1.0 becomes
  // 3f 80 00 00.
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return u32(bits);
}
