#include "vrml/media/GifReader.h"

#include "vrml/media/MediaLimits.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxFrames = 256;
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// Initial code sizes above 11 leave no room for the clear and end codes in
// 12-bit codes; such a file is corrupt.
constexpr int kMaxInitialCodeSize = 11;

// LZW decoding state of the image being read.
struct Lzw {
  unsigned char block[256];
  int blockLength;
  int blockPos;
  uint32_t bitBuffer;
  int bitCount;
  bool terminatorSeen;  // the zero-length sub-block has been read
  bool dataEnded;       // no more sub-blocks (terminator or read failure)
  bool endCodeSeen;
  bool ranOut;          // a code was wanted after the data ended

  int codeSize;
  int clearCode;
  int endCode;
  int codeWidth;
  int nextFree;
  int previous;  // -1 right after a clear code
  int firstChar;
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint8_t stack[kTableSize + 2];
  int stackSize;
};

// Everything the reader knows about the file being decoded; one decode at a
// time, reset at the start of each file.
struct GifState {
  FILE* file;
  unsigned screenWidth;
  unsigned screenHeight;
  unsigned char red[256];
  unsigned char green[256];
  unsigned char blue[256];
  bool allGrey;
  int transparent;  // of the next image, from its graphic control extension; -1 when none
  int disposal;     // of the next image, from its graphic control extension
  int components;   // fixed by the first frame, 0 before
  bool failed;
  Lzw lzw;
};

GifState g;

void vnote(const char* format, va_list args) {
  std::fputs("Image reader: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

bool readBytes(void* into, size_t n) { return std::fread(into, 1, n, g.file) == n; }

int readByte() {
  const int c = std::fgetc(g.file);
  return c == EOF ? -1 : c;
}

unsigned le16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }

// Reads one data sub-block into buf: its length, 0 for the terminator, -1
// when the file ends inside it.
int getDataBlock(unsigned char* buf) {
  const int count = readByte();
  if (count < 0) {
    imageReaderNote("error in getting DataBlock size");
    return -1;
  }
  if (count == 0) {
    g.lzw.terminatorSeen = true;
    return 0;
  }
  if (!readBytes(buf, size_t(count))) {
    imageReaderNote("error in reading DataBlock");
    return -1;
  }
  return count;
}

// Reads the sub-blocks up to and including the terminator. Answers false
// when the file ends first.
bool skipDataBlocks() {
  unsigned char buf[256];
  int n;
  while ((n = getDataBlock(buf)) > 0) {
  }
  return n == 0;
}

bool lzwInit(int codeSize) {
  Lzw& z = g.lzw;
  if (codeSize < 1 || codeSize > kMaxInitialCodeSize) return false;
  z.blockLength = 0;
  z.blockPos = 0;
  z.bitBuffer = 0;
  z.bitCount = 0;
  z.terminatorSeen = false;
  z.dataEnded = false;
  z.endCodeSeen = false;
  z.ranOut = false;
  z.codeSize = codeSize;
  z.clearCode = 1 << codeSize;
  z.endCode = z.clearCode + 1;
  z.codeWidth = codeSize + 1;
  z.nextFree = z.clearCode + 2;
  z.previous = -1;
  z.firstChar = 0;
  z.stackSize = 0;
  for (int i = 0; i < z.clearCode; ++i) {
    z.prefix[i] = 0;
    z.suffix[i] = uint8_t(i);
  }
  return true;
}

int lzwDataByte() {
  Lzw& z = g.lzw;
  if (z.blockPos < z.blockLength) return z.block[z.blockPos++];
  if (z.dataEnded) return -1;
  const int n = getDataBlock(z.block);
  if (n <= 0) {
    z.dataEnded = true;
    return -1;
  }
  z.blockLength = n;
  z.blockPos = 1;
  return z.block[0];
}

// Codes arrive least significant bit first across the sub-blocks.
int lzwCode() {
  Lzw& z = g.lzw;
  while (z.bitCount < z.codeWidth) {
    const int b = lzwDataByte();
    if (b < 0) return -1;
    z.bitBuffer |= uint32_t(b) << z.bitCount;
    z.bitCount += 8;
  }
  const int code = int(z.bitBuffer & ((1u << z.codeWidth) - 1));
  z.bitBuffer >>= z.codeWidth;
  z.bitCount -= z.codeWidth;
  return code;
}

// The next colour index: 0..4095, -1 when the data has ended (end code, or
// out of data: see ranOut), -2 on corrupt data (reported).
int lzwNext() {
  Lzw& z = g.lzw;
  if (z.stackSize > 0) return z.stack[--z.stackSize];
  if (z.endCodeSeen) return -1;
  for (;;) {
    int code = lzwCode();
    if (code < 0) {
      z.ranOut = true;
      return -1;
    }
    if (code == z.clearCode) {
      z.codeWidth = z.codeSize + 1;
      z.nextFree = z.clearCode + 2;
      z.previous = -1;
      continue;
    }
    if (code == z.endCode) {
      z.endCodeSeen = true;
      return -1;
    }
    if (z.previous < 0) {
      // The first code after a clear has no string to extend: it must be a
      // single colour.
      if (code > z.clearCode) return imageReaderError("bad LZW code %d after clear", code) - 2;
      z.previous = code;
      z.firstChar = code;
      return code;
    }
    const int incoming = code;
    if (code > z.nextFree) return imageReaderError("bad LZW code %d", code) - 2;
    if (code == z.nextFree) {
      // The string being defined by this very code: previous + its first char.
      z.stack[z.stackSize++] = uint8_t(z.firstChar);
      code = z.previous;
    }
    while (code > z.clearCode) {
      if (z.stackSize >= kTableSize) return imageReaderError("circular table entry BIG ERROR") - 2;
      z.stack[z.stackSize++] = z.suffix[code];
      code = z.prefix[code];
    }
    z.firstChar = z.suffix[code];
    z.stack[z.stackSize++] = uint8_t(z.firstChar);
    if (z.nextFree < kTableSize) {
      z.prefix[z.nextFree] = uint16_t(z.previous);
      z.suffix[z.nextFree] = uint8_t(z.firstChar);
      ++z.nextFree;
      if (z.nextFree >= (1 << z.codeWidth) && z.codeWidth < kMaxCodeBits) ++z.codeWidth;
    }
    z.previous = incoming;
    return z.stack[--z.stackSize];
  }
}

bool readColormap(int entries) {
  for (int i = 0; i < entries; ++i) {
    unsigned char rgb[3];
    if (!readBytes(rgb, 3)) return imageReaderError("bad colormap");
    g.red[i] = rgb[0];
    g.green[i] = rgb[1];
    g.blue[i] = rgb[2];
    if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) g.allGrey = false;
  }
  return true;
}

// Decodes the image data into width x height colour indices, top row first.
// Answers the C-allocated index buffer, or null (an error was reported).
unsigned char* readImageIndices(unsigned width, unsigned height, bool interlaced) {
  const int codeSize = readByte();
  if (codeSize < 0) {
    imageReaderError("EOF / read error on image data");
    return nullptr;
  }
  if (!lzwInit(codeSize)) {
    imageReaderError("error reading image");
    return nullptr;
  }
  const uint64_t count = uint64_t(width) * height;
  if (count > kMaxImageBytes || count > mediaFrameMemoryLimit()) {
    imageReaderError("image too large (%ux%u)", width, height);
    return nullptr;
  }
  unsigned char* indices = static_cast<unsigned char*>(std::calloc(size_t(count) + 8, 1));
  if (!indices) {
    imageReaderError("out of memory for a %ux%u image", width, height);
    return nullptr;
  }

  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  static const unsigned kPassStart[4] = {0, 4, 2, 1};
  static const unsigned kPassStep[4] = {8, 8, 4, 2};
  int pass = 0;
  unsigned y = 0;
  bool full = false;
  for (unsigned row = 0; row < height && !full && y < height; ++row) {
    unsigned char* line = indices + size_t(y) * width;
    for (unsigned x = 0; x < width; ++x) {
      const int v = lzwNext();
      if (v == -2) {
        std::free(indices);
        return nullptr;
      }
      if (v == -1) {
        if (g.lzw.ranOut) {
          imageReaderError("ran off the end of my bits");
          std::free(indices);
          return nullptr;
        }
        full = true;  // an early end code: the rest of the image stays index 0
        break;
      }
      // Indices above the colour table cannot be shown; treat them as 0.
      line[x] = v > 255 ? 0 : uint8_t(v);
    }
    if (interlaced) {
      y += kPassStep[pass];
      while (y >= height && pass < 3) {
        ++pass;
        y = kPassStart[pass];
      }
    } else {
      ++y;
    }
  }

  if (!g.lzw.endCodeSeen) {
    const int extra = lzwNext();
    if (extra >= 0)
      imageReaderNote("too much input data, ignoring extra...");
    else if (extra == -1 && !g.lzw.endCodeSeen)
      imageReaderNote("missing EOD in data stream (common occurence)");
  }
  if (g.failed) {  // a corrupt code in the extra data
    std::free(indices);
    return nullptr;
  }
  if (!g.lzw.terminatorSeen && !g.lzw.dataEnded) skipDataBlocks();
  return indices;
}

// Writes one colour index as the frame's pixel layout.
inline void putPixel(unsigned char* p, int index, int components) {
  const unsigned char a = index == g.transparent ? 0 : 255;
  switch (components) {
    case 1:
      p[0] = g.red[index];
      break;
    case 2:
      p[0] = g.red[index];
      p[1] = a;
      break;
    case 3:
      p[0] = g.red[index];
      p[1] = g.green[index];
      p[2] = g.blue[index];
      break;
    default:
      p[0] = g.red[index];
      p[1] = g.green[index];
      p[2] = g.blue[index];
      p[3] = a;
      break;
  }
}

// Composes the decoded indices into frame (screen-sized, rows bottom-up) at
// (left, top), clipped to the screen. Transparent pixels of the first frame
// take the colour with alpha 0; later frames let the frame below show.
void compose(unsigned char* frame, const unsigned char* indices, unsigned left, unsigned top, unsigned width,
             unsigned height, int components, bool firstFrame) {
  const unsigned sw = g.screenWidth;
  const unsigned sh = g.screenHeight;
  for (unsigned y = 0; y < height; ++y) {
    const uint64_t sy = uint64_t(top) + y;
    if (sy >= sh) break;
    unsigned char* row = frame + (size_t(sh - 1 - sy) * sw) * size_t(components);
    const unsigned char* src = indices + size_t(y) * width;
    for (unsigned x = 0; x < width; ++x) {
      const uint64_t sx = uint64_t(left) + x;
      if (sx >= sw) break;
      const int index = src[x];
      if (index == g.transparent && !firstFrame) continue;
      putPixel(row + size_t(sx) * size_t(components), index, components);
    }
  }
}

// Clears the image's rectangle of a frame (disposal to background).
void clearRect(unsigned char* frame, unsigned left, unsigned top, unsigned width, unsigned height, int components) {
  const unsigned sw = g.screenWidth;
  const unsigned sh = g.screenHeight;
  if (left >= sw || top >= sh) return;
  const unsigned w = width < sw - left ? width : sw - left;
  const unsigned h = height < sh - top ? height : sh - top;
  for (unsigned y = 0; y < h; ++y) {
    unsigned char* row = frame + (size_t(sh - 1 - (top + y)) * sw + left) * size_t(components);
    std::memset(row, 0, size_t(w) * size_t(components));
  }
}

}  // namespace

void imageReaderNote(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vnote(format, args);
  va_end(args);
}

int imageReaderError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vnote(format, args);
  va_end(args);
  g.failed = true;
  return 0;
}

unsigned char* readGifFile(FILE* file, int* width, int* height, int* components, int* frameCount,
                           unsigned char*** frames) {
  unsigned char* list[kMaxFrames];
  int count = 0;
  unsigned char* base = nullptr;  // what the next frame is composed over
  size_t frameBytes = 0;
  size_t totalBytes = 0;
  bool done = false;

  *frameCount = 0;
  *frames = nullptr;
  std::memset(&g.red, 0, sizeof g.red);
  std::memset(&g.green, 0, sizeof g.green);
  std::memset(&g.blue, 0, sizeof g.blue);
  g.file = file;
  g.allGrey = true;
  g.transparent = -1;
  g.disposal = 0;
  g.components = 0;
  g.failed = false;
  if (!file) return nullptr;

  unsigned char buf[16];
  if (!readBytes(buf, 6)) {
    imageReaderError("error reading magic number");
    return nullptr;
  }
  if (std::memcmp(buf, "GIF", 3) != 0) {
    imageReaderError("not a GIF file");
    return nullptr;
  }
  if (std::memcmp(buf + 3, "87a", 3) != 0 && std::memcmp(buf + 3, "89a", 3) != 0) {
    imageReaderError("bad version number, not '87a' or '89a'");
    return nullptr;
  }
  if (!readBytes(buf, 7)) {
    imageReaderError("failed to read screen descriptor");
    return nullptr;
  }
  g.screenWidth = le16(buf);
  g.screenHeight = le16(buf + 2);
  const unsigned flags = buf[4];
  const unsigned aspect = buf[6];
  if (flags & 0x80) {
    if (!readColormap(2 << (flags & 7))) {
      imageReaderError("error reading global colormap");
      return nullptr;
    }
  }
  if (aspect != 0 && aspect != 49) {
    const double r = (aspect + 15.0) / 64.0;
    if (r < 1.0)
      imageReaderNote("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'x', 1.0 / r);
    else
      imageReaderNote("warning - non-square pixels; to fix do a 'pnmscale -%cscale %g'", 'y', r);
  }
  if (g.screenWidth == 0 || g.screenHeight == 0) {
    imageReaderError("bad screen size %ux%u", g.screenWidth, g.screenHeight);
    return nullptr;
  }

  while (!done && !g.failed && count < kMaxFrames) {
    const int c = readByte();
    if (c < 0) {
      imageReaderError("EOF / read error on image data");
      break;
    }
    if (c == ';') break;
    if (c == '!') {
      const int label = readByte();
      if (label < 0) {
        imageReaderError("OF / read error on extention function code");
        break;
      }
      if (label == 0xF9) {
        unsigned char data[256];
        const int n = getDataBlock(data);
        if (n >= 4) {
          g.disposal = (data[0] >> 2) & 7;
          if (data[0] & 1) g.transparent = data[3];
        }
        if (n > 0) skipDataBlocks();
      } else {
        skipDataBlocks();
      }
      continue;
    }
    if (c != ',') {
      imageReaderNote("bogus character 0x%02x, ignoring", c);
      continue;
    }

    if (!readBytes(buf, 9)) {
      imageReaderError("couldn't read left/top/width/height");
      break;
    }
    const unsigned left = le16(buf);
    const unsigned top = le16(buf + 2);
    const unsigned w = le16(buf + 4);
    const unsigned h = le16(buf + 6);
    const unsigned imageFlags = buf[8];
    if (imageFlags & 0x80) {
      if (!readColormap(2 << (imageFlags & 7))) {
        imageReaderError("error reading local colormap");
        break;
      }
    }
    // A transparent colour belongs to the one image its control block
    // precedes; once a frame has alpha, all frames keep the layout.
    const bool alpha = g.transparent >= 0 || g.components == 2 || g.components == 4;
    const int comps = (g.allGrey ? 1 : 3) + (alpha ? 1 : 0);
    if (g.components != 0 && comps != g.components) {
      imageReaderNote("multiple colormap formats encounted at frame %d", count);
      break;
    }
    g.components = comps;
    if (frameBytes == 0) {
      const uint64_t bytes = uint64_t(g.screenWidth) * g.screenHeight * unsigned(comps);
      if (bytes > kMaxImageBytes) {
        imageReaderError("image too large (%ux%u)", g.screenWidth, g.screenHeight);
        break;
      }
      frameBytes = size_t(bytes);
    }
    if (w == 0 || h == 0) {
      // Nothing to show; its data still has to be passed over.
      if (readByte() < 0 || !skipDataBlocks()) {
        imageReaderError("EOF / read error on image data");
        break;
      }
      imageReaderNote("empty image at frame %d, ignoring", count);
      g.transparent = -1;
      g.disposal = 0;
      continue;
    }
    if (totalBytes + frameBytes + 8 > mediaFrameMemoryLimit()) {
      imageReaderNote("frame memory limit reached at frame %d, ignoring the rest", count);
      break;
    }
    unsigned char* indices = readImageIndices(w, h, (imageFlags & 0x40) != 0);
    if (!indices) break;
    unsigned char* frame = static_cast<unsigned char*>(std::malloc(frameBytes + 8));
    if (frame && !base) base = static_cast<unsigned char*>(std::calloc(frameBytes + 8, 1));
    if (!frame || !base) {
      std::free(frame);
      std::free(indices);
      imageReaderError("out of memory at frame %d", count);
      break;
    }
    std::memcpy(frame, base, frameBytes);
    compose(frame, indices, left, top, w, h, comps, count == 0);
    std::free(indices);
    list[count++] = frame;
    totalBytes += frameBytes + 8;
    // What the next image is drawn over: 3 keeps the old base, 2 clears this
    // image's area, anything else leaves this frame as it is.
    if (g.disposal != 3) {
      std::memcpy(base, frame, frameBytes);
      if (g.disposal == 2) clearRect(base, left, top, w, h, comps);
    }
    g.disposal = 0;
    g.transparent = -1;
  }
  std::free(base);

  if (g.failed || count == 0) {
    for (int i = 0; i < count; ++i) std::free(list[i]);
    return nullptr;
  }
  unsigned char** table = static_cast<unsigned char**>(std::malloc(sizeof(unsigned char*) * size_t(count)));
  if (!table) {
    for (int i = 0; i < count; ++i) std::free(list[i]);
    return nullptr;
  }
  std::memcpy(table, list, sizeof(unsigned char*) * size_t(count));
  *width = int(g.screenWidth);
  *height = int(g.screenHeight);
  *components = g.components;
  *frameCount = count;
  *frames = table;
  return table[0];
}
