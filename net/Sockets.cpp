#include "net/Sockets.h"

#include "net/SocketException.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Waits until fd is ready for events or timeoutMs passed. Answers 1 when
// ready, 0 after the timeout, -1 when the wait failed. poll() rather than
// select(): select cannot watch a descriptor numbered FD_SETSIZE or above,
// which a host process with many files open reaches.
int waitFor(int fd, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    pollfd p{fd, events, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    const int n = ::poll(&p, 1, left < 0 ? 0 : static_cast<int>(left));
    if (n > 0) return (p.revents & POLLNVAL) ? -1 : 1;
    if (n == 0 && Clock::now() >= end) return 0;
    if (n < 0 && errno != EINTR) return -1;
  }
}

// A bound IPv4 socket of the type on every local address, or a thrown
// SocketException with nothing left open.
int openBound(int type, int port, bool reuseAddress) {
  const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw SocketException("Could not create socket");
  if (reuseAddress) {
    // Lets a reloaded module listen again while connections of the last one
    // linger in TIME_WAIT; it never lets two sockets listen on one port.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (port < 0 || port > 65535 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    throw SocketException("Could not bind socket to port");
  }
  return fd;
}

int boundPort(int fd) noexcept {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

}  // namespace

// ---- ServerSocket ----

ServerSocket::ServerSocket(int port) : fd_(openBound(SOCK_STREAM, port, true)) {
  if (::listen(fd_, kBacklog) != 0) {
    ::close(fd_);
    throw SocketException("Could not set up listening on socket");
  }
}

ServerSocket::~ServerSocket() { ::close(fd_); }

bool ServerSocket::hasPendingConnection() const {
  const int ready = waitFor(fd_, POLLIN, 0);
  if (ready < 0) throw SocketException("I/O error while scanning socket");
  return ready > 0;
}

std::unique_ptr<StreamSocket> ServerSocket::accept() {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) return std::unique_ptr<StreamSocket>(new StreamSocket(fd));
    // A connection reset before it was taken is simply gone; try the next.
    if (errno != EINTR && errno != ECONNABORTED) return nullptr;
  }
}

int ServerSocket::port() const noexcept { return boundPort(fd_); }

// ---- StreamSocket ----

StreamSocket::~StreamSocket() { ::close(fd_); }

std::size_t StreamSocket::bytesAvailable() const noexcept {
  int n = 0;
  return ::ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

long StreamSocket::receive(void* buffer, std::size_t size) {
  if (size == 0) return 0;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return kClosed;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) throw SocketException("I/O error reading from socket");
  }
}

std::size_t StreamSocket::send(const void* bytes, std::size_t length) {
  if (length == 0) return 0;
  for (;;) {
    const ssize_t n = ::send(fd_, bytes, length, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) throw SocketException("I/O error writing to socket");
  }
}

void StreamSocket::shutdownOutput() noexcept { ::shutdown(fd_, SHUT_WR); }

// ---- DatagramSocket ----

DatagramSocket::DatagramSocket(int port) : fd_(openBound(SOCK_DGRAM, port, false)) {}

DatagramSocket::~DatagramSocket() { ::close(fd_); }

bool DatagramSocket::hasData() const noexcept { return waitFor(fd_, POLLIN, 0) > 0; }

std::size_t DatagramSocket::sendTo(const SocketAddress& to, const void* bytes, std::size_t length) {
  if (to.kind() != SocketAddress::kIPv4) throw SocketException("Invalid socket address");
  const sockaddr_in& a = to.ipv4Address();
  bool waited = false;
  for (;;) {
    const ssize_t n = ::sendto(fd_, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    // A full send buffer drains within moments; wait for it once, briefly.
    if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) && !waited) {
      waited = true;
      if (waitFor(fd_, POLLOUT, 1000) > 0) continue;
    }
    throw SocketException("I/O error writing to socket");
  }
}

bool DatagramSocket::receiveFrom(SocketAddress& from, void* buffer, std::size_t& length, int timeoutMs) {
  if (waitFor(fd_, POLLIN, timeoutMs) <= 0) return false;
  for (;;) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    const ssize_t n = ::recvfrom(fd_, buffer, length, 0, reinterpret_cast<sockaddr*>(&a), &size);
    if (n >= 0) {
      length = static_cast<std::size_t>(n);
      from = SocketAddress::fromSystem(a);
      return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw SocketException("I/O error reading from socket");
  }
}

int DatagramSocket::port() const noexcept { return boundPort(fd_); }
