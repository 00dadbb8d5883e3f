/*
 * Builds, prints and compares peer addresses, keeping port and address in network byte order
 * inside a sockaddr_in, so socket calls can take them unconverted.
 */
#include "net/SocketAddress.h"

#include <arpa/inet.h>

#include <cstring>

SocketAddress SocketAddress::ipv4(std::uint32_t address, std::uint16_t port) noexcept {
  SocketAddress a;
  a.kind_ = kIPv4;
  a.storage_.ipv4.sin_family = AF_INET;
  a.storage_.ipv4.sin_port = htons(port);
  // Host value 0x7F000001 becomes the bytes 7F 00 00 01, which toString() prints as 127.0.0.1.
  a.storage_.ipv4.sin_addr.s_addr = htonl(address);
  return a;
}

SocketAddress SocketAddress::fromSystem(const sockaddr_in& address) noexcept {
  SocketAddress a;
  a.kind_ = kIPv4;
  a.storage_.ipv4 = address;
  return a;
}

void SocketAddress::clear() noexcept {
  kind_ = kNone;
  // The constructor runs this too, so ipv4() can set three members and leave the sin_zero padding
  // zero.
  std::memset(&storage_, 0, sizeof storage_);
}

std::uint16_t SocketAddress::port() const noexcept { return kind_ == kIPv4 ? ntohs(storage_.ipv4.sin_port) : 0; }

std::string SocketAddress::toString() const {
  if (kind_ != kIPv4) return "none";
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &storage_.ipv4.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(port());
}

bool SocketAddress::operator==(const SocketAddress& other) const noexcept {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case kNone: return true;
    case kIPv4:
      // Compared by member, not with memcmp, so differing sin_zero padding cannot make one peer
      // look like two.
      return storage_.ipv4.sin_family == other.storage_.ipv4.sin_family &&
             storage_.ipv4.sin_port == other.storage_.ipv4.sin_port &&
             storage_.ipv4.sin_addr.s_addr == other.storage_.ipv4.sin_addr.s_addr;
  }
  return false;
}
