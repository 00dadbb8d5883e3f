// SocketAddress: the address of a peer, as the servers keep it to answer and
// recognise clients.
#ifndef LM_NET_SOCKETADDRESS_H
#define LM_NET_SOCKETADDRESS_H

#include <netinet/in.h>

#include <cstdint>
#include <string>

class SocketAddress {
public:
  enum Kind : std::uint32_t { kNone = 0, kIPv4 = 1 };

  // A cleared address (kind none): nothing can be sent to it.
  SocketAddress() noexcept { clear(); }
  // An IPv4 address; address and port in host byte order.
  static SocketAddress ipv4(std::uint32_t address, std::uint16_t port) noexcept;
  static SocketAddress loopback(std::uint16_t port) noexcept { return ipv4(INADDR_LOOPBACK, port); }
  // The IPv4 address the system filled in (a receive's sender); kind IPv4.
  static SocketAddress fromSystem(const sockaddr_in& address) noexcept;

  void clear() noexcept;
  Kind kind() const noexcept { return kind_; }
  // Meaningful for kind IPv4 only.
  const sockaddr_in& ipv4Address() const noexcept { return storage_.ipv4; }
  std::uint16_t port() const noexcept;
  // "a.b.c.d:port", or "none".
  std::string toString() const;

  // Kinds must match; two cleared addresses are equal; IPv4 addresses compare
  // family, port and address. Any other kind equals nothing.
  bool operator==(const SocketAddress& other) const noexcept;
  bool operator!=(const SocketAddress& other) const noexcept { return !(*this == other); }

private:
  Kind kind_;
  // Room for any address the system might give; IPv4 uses the first 16 bytes.
  union Storage {
    sockaddr_in ipv4;
    unsigned char bytes[32];
  } storage_;
};

#endif  // LM_NET_SOCKETADDRESS_H
