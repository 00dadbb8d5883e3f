#include "vrml/media/MpegSystemStream.h"

#include <cstdint>

namespace {

constexpr uint32_t kPackStart = 0x000001BA;
constexpr uint32_t kSystemHeader = 0x000001BB;
constexpr uint32_t kProgramEnd = 0x000001B9;
constexpr int kFirstVideoId = 0xE0;
constexpr int kLastVideoId = 0xEF;

// A whole movie file is held while its video is taken out.
constexpr size_t kMaxFileBytes = size_t(512) << 20;

uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool readAll(FILE* file, std::vector<unsigned char>* bytes) {
  unsigned char chunk[64 * 1024];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    if (n == 0) return !std::ferror(file);
    if (bytes->size() + n > kMaxFileBytes) return false;
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
}

// Where a packet's payload starts after its length field, or -1 for a
// header that does not fit the packet.
long payloadOffset(const unsigned char* p, size_t length) {
  size_t i = 0;
  if (length >= 3 && (p[0] & 0xC0) == 0x80) return long(3 + size_t(p[2])) <= long(length) ? long(3 + p[2]) : -1;
  // MPEG-1: stuffing, an optional buffer size, then the time stamps.
  while (i < length && i < 16 && p[i] == 0xFF) ++i;
  if (i < length && (p[i] & 0xC0) == 0x40) i += 2;
  if (i >= length) return -1;
  if ((p[i] & 0xF0) == 0x20)
    i += 5;
  else if ((p[i] & 0xF0) == 0x30)
    i += 10;
  else if (p[i] == 0x0F)
    i += 1;
  else
    return -1;
  return i <= length ? long(i) : -1;
}

}  // namespace

bool mpegIsSystemStream(FILE* file) {
  if (!file) return false;
  const long at = std::ftell(file);
  if (at < 0) return false;
  unsigned char head[4];
  const bool got = std::fread(head, 1, 4, file) == 4;
  if (std::fseek(file, at, SEEK_SET) != 0) return false;
  return got && be32(head) == kPackStart;
}

bool mpegDemuxVideo(FILE* file, std::vector<unsigned char>* video) {
  if (!file || !video) return false;
  std::vector<unsigned char> bytes;
  if (!readAll(file, &bytes)) return false;
  const unsigned char* const data = bytes.data();
  const size_t size = bytes.size();
  int videoId = -1;
  bool found = false;
  size_t i = 0;
  while (i + 4 <= size) {
    // Packets follow one another; anything between them is passed over up
    // to the next start code prefix.
    if (!(data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)) {
      ++i;
      continue;
    }
    const uint32_t code = be32(data + i);
    const int id = int(code & 0xFF);
    i += 4;
    if (code == kProgramEnd) break;
    if (code == kPackStart) {
      if (i >= size) break;
      if ((data[i] & 0xC0) == 0x40) {  // MPEG-2: 10 bytes and stuffing
        if (i + 10 > size) break;
        i += 10 + (data[i + 9] & 7);
      } else {
        i += 8;
      }
      continue;
    }
    if (id < 0xBB) continue;  // not a packet: look on from here
    if (i + 2 > size) break;
    const size_t length = (size_t(data[i]) << 8) | data[i + 1];
    i += 2;
    const size_t end = i + length <= size ? i + length : size;  // a cut last packet keeps what came
    if (code != kSystemHeader && id >= kFirstVideoId && id <= kLastVideoId && (videoId < 0 || id == videoId)) {
      const long at = payloadOffset(data + i, end - i);
      if (at >= 0) {
        if (video->size() + (end - i - size_t(at)) > kMaxFileBytes) return false;
        videoId = id;
        found = true;
        video->insert(video->end(), data + i + at, data + end);
      }
    }
    i = end;
  }
  return found;
}
