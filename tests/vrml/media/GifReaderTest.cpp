/*
 * Builds GIF files byte by byte in memory, decodes them and compares the pixels with the indices
 * they were made from. Image values describe the pictures, buildGif lays out the file around them
 * with lzwLiterals packing the pixel data, and decode runs the reader and fills a Decoded, which
 * owns the frames and looks up pixels from the top row down. Further tests damage or cut good
 * files and expect no image at all. The last two compare with ImageMagick's output and are skipped
 * when that tool is absent.
 */
#include "vrml/media/GifReader.h"

#include "vrml/media/MediaLimits.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

using Bytes = std::vector<unsigned char>;

// GIF stores 16-bit numbers low byte first.
void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// LZW data for the given indices with 8-bit roots that never grows the code
// width: every code is a literal and a clear code comes before the table
// would need 10 bits.
Bytes lzwLiterals(const std::vector<int>& indices, bool withEnd = true) {
  Bytes packed;
  uint32_t acc = 0;
  int bits = 0;
  // Codes are packed from the lowest bit up. Code 256 emits byte 0x00 and leaves one bit set; code
  // 1 is then shifted by one, giving 3, and emits 0x03. At most 7 bits stay behind between calls,
  // so the accumulator never holds more than 16.
  auto emit = [&](int code) {
    acc |= uint32_t(code) << bits;
    bits += 9;
    while (bits >= 8) {
      packed.push_back(static_cast<unsigned char>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  // With 8-bit roots, 256 is the clear code and 257 the end code, so free table entries start at
  // 258.
  emit(256);
  int sinceClear = 0;
  for (int v : indices) {
    // Each literal after the first adds a table entry. 250 literals fill 258 to 506, which stays
    // below 512, where the decoder would switch to 10-bit codes and lose step with this writer.
    if (sinceClear == 250) {
      emit(256);
      sinceClear = 0;
    }
    emit(v);
    ++sinceClear;
  }
  if (withEnd) emit(257);
  // The last partial byte is padded with zero bits.
  if (bits > 0) packed.push_back(static_cast<unsigned char>(acc & 0xFF));
  Bytes out;
  out.push_back(8);  // initial code size
  // Data travels in blocks with a one-byte length in front, hence the limit of 255; a block of
  // length 0 ends the image.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    out.push_back(static_cast<unsigned char>(n));
    out.insert(out.end(), packed.begin() + long(i), packed.begin() + long(i + n));
  }
  out.push_back(0);
  return out;
}

// Describes one picture for buildGif. The indices are written in data order, which for an
// interlaced image is not the order of its rows. Their number is not checked against width and
// height, so a test can supply too few on purpose.
struct Image {
  unsigned left = 0, top = 0, width = 0, height = 0;
  std::vector<int> indices;
  bool interlaced = false;
  std::vector<unsigned char> localPalette;  // rgb triples, a power of two
  int transparent = -1;                     // graphic control extension before the image
  int disposal = 0;
  // When false, the data stops at its terminating block without an end code.
  bool endCode = true;
};

// A GIF with a 256-entry global palette: entry i is palette(i).
Bytes buildGif(unsigned width, unsigned height, const std::vector<Image>& images,
               unsigned char (*palette)(int, int), bool trailer = true) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, width);
  put16(out, height);
  out.push_back(0x80 | 0x07);  // global table of 256 entries
  // Background colour index 0, then no pixel aspect ratio.
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) out.push_back(palette(i, c));
  for (const Image& im : images) {
    if (im.transparent >= 0 || im.disposal) {
      out.insert(out.end(), {'!', 0xF9, 4});
      // Disposal sits from bit 2 upwards and bit 0 says whether the transparent index counts:
      // disposal 2 with transparency gives 9.
      out.push_back(static_cast<unsigned char>((im.disposal << 2) | (im.transparent >= 0 ? 1 : 0)));
      // Zero delay time.
      put16(out, 0);
      out.push_back(static_cast<unsigned char>(im.transparent >= 0 ? im.transparent : 0));
      out.push_back(0);
    }
    out.push_back(',');
    put16(out, im.left);
    put16(out, im.top);
    put16(out, im.width);
    put16(out, im.height);
    unsigned char flags = im.interlaced ? 0x40 : 0;
    if (!im.localPalette.empty()) {
      // The size field n stands for 2 << n entries. A palette of 6 bytes has two colours and gives
      // n = 0; 12 bytes give n = 1. A length that is no power of two would make the reader take
      // image data for colours.
      int n = 0;
      while ((2u << n) * 3 < im.localPalette.size()) ++n;
      flags |= static_cast<unsigned char>(0x80 | n);
    }
    out.push_back(flags);
    out.insert(out.end(), im.localPalette.begin(), im.localPalette.end());
    const Bytes data = lzwLiterals(im.indices, im.endCode);
    out.insert(out.end(), data.begin(), data.end());
  }
  if (trailer) out.push_back(';');
  return out;
}

unsigned char greyPalette(int i, int) { return static_cast<unsigned char>(i); }
// Entry 1 is (1, 254, 0). Red and green never match, so no entry can pass for grey.
unsigned char colourPalette(int i, int c) { return static_cast<unsigned char>(c == 0 ? i : (c == 1 ? 255 - i : i / 2)); }

// Owns what the reader returned and releases it through freeFrames. The first pointer is the same
// block as frames[0] and must not be freed separately; pass the struct by pointer, as decode does,
// since a copy would release the same frames again.
struct Decoded {
  unsigned char* first = nullptr;
  int width = 0, height = 0, components = 0, count = 0;
  unsigned char** frames = nullptr;
  ~Decoded() { freeFrames(frames, count); }
  // Pixel value at column x of picture row y (0 at the top).
  int at(int frame, int x, int y, int c = 0) const {
    // Rows are stored bottom up: in a grey 4 x 2 picture the top-left pixel is at offset 4.
    return frames[frame][(size_t(height - 1 - y) * width + x) * components + c];
  }
};

void decode(const Bytes& bytes, Decoded* d) {
  MemFile f(bytes);
  d->first = readGifFile(f.get(), &d->width, &d->height, &d->components, &d->count, &d->frames);
}

// Values wrap at 256 so that they remain valid 8-bit indices and never collide with the clear or
// end code.
std::vector<int> ramp(int n, int start = 0) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = (start + i) % 256;
  return v;
}

TEST(GifReader, ComponentsFollowPaletteAndTransparency) {
  const struct {
    const char* what;
    unsigned char (*palette)(int, int);
    int transparent;
    int components;
  } kCases[] = {
      {"grey", greyPalette, -1, 1},
      {"grey with transparency", greyPalette, 3, 2},
      {"colour", colourPalette, -1, 3},
      {"colour with transparency", colourPalette, 3, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Image im;
    im.width = 4;
    im.height = 2;
    // The top row holds indices 1, 2, 3, 4, which puts the transparent index 3 at x = 2.
    im.indices = ramp(8, 1);
    im.transparent = c.transparent;
    Decoded d;
    decode(buildGif(4, 2, {im}, c.palette), &d);
    ASSERT_NE(d.first, nullptr);
    EXPECT_EQ(d.first, d.frames[0]);
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.width, 4);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.components, c.components);
    // Index 1 is the top-left pixel, which is stored in the last row.
    EXPECT_EQ(d.at(0, 0, 0), c.palette(1, 0));
    if (c.components == 3 || c.components == 4) {
      EXPECT_EQ(d.at(0, 0, 0, 1), c.palette(1, 1));
    }
    if (c.transparent >= 0) {
      // Alpha is the last component both in grey with alpha and in RGBA.
      const int alpha = c.components - 1;
      EXPECT_EQ(d.at(0, 2, 0, alpha), 0);    // index 3
      EXPECT_EQ(d.at(0, 1, 0, alpha), 255);  // index 2
      EXPECT_EQ(d.at(0, 2, 0), c.palette(3, 0)) << "a transparent pixel keeps its colour";
    }
  }
}

TEST(GifReader, InterlacedRowsArriveInFourPasses) {
  Image im;
  im.width = 1;
  im.height = 10;
  im.interlaced = true;
  im.indices = ramp(10);  // data order: rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9
  Decoded d;
  decode(buildGif(1, 10, {im}, greyPalette), &d);
  ASSERT_NE(d.first, nullptr);
  // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. Ten rows give 0 and 8,
  // then 4, then 2 and 6, then the odd ones.
  const int kRowOfDataIndex[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(d.at(0, 0, kRowOfDataIndex[i]), i) << "data index " << i;
}

TEST(GifReader, FramesAreCappedAt256) {
  std::vector<Image> images(300);
  for (size_t i = 0; i < images.size(); ++i) {
    images[i].width = 2;
    images[i].height = 1;
    images[i].indices = {int(i % 256), 7};
  }
  Decoded d;
  decode(buildGif(2, 1, images, greyPalette), &d);
  ASSERT_NE(d.first, nullptr);
  EXPECT_EQ(d.count, 256);
  // The frames beyond the cap are dropped from the end, so the last one kept is image 255, and the
  // file still counts as good.
  EXPECT_EQ(d.at(255, 0, 0), 255);
}

TEST(GifReader, ChangeOfFormatEndsTheAnimation) {
  Image grey;
  grey.width = 2;
  grey.height = 2;
  grey.indices = {1, 2, 3, 4};
  Image colour = grey;
  // Two non-grey colours make this image three components wide while the animation began with one.
  // The grey image after it is not picked up either.
  colour.localPalette = {10, 20, 30, 40, 50, 60};
  colour.indices = {0, 1, 0, 1};
  Decoded d;
  decode(buildGif(2, 2, {grey, colour, grey}, greyPalette), &d);
  ASSERT_NE(d.first, nullptr);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.components, 1);
}

TEST(GifReader, SmallerImagesAreComposedOnTheScreen) {
  Image base;
  base.width = 4;
  base.height = 3;
  base.indices = std::vector<int>(12, 9);
  Image patch;  // 2x2 at (1, 1), its right column beyond nothing
  patch.left = 1;
  patch.top = 1;
  patch.width = 2;
  patch.height = 2;
  patch.indices = {1, 2, 3, 4};
  Image clipped;  // partly outside the screen: only (3, 2) shows
  clipped.left = 3;
  clipped.top = 2;
  clipped.width = 3;
  clipped.height = 3;
  // All nine indices are present although one pixel is visible; the reader has to consume the
  // rest.
  clipped.indices = std::vector<int>(9, 5);
  Decoded d;
  decode(buildGif(4, 3, {base, patch, clipped}, greyPalette), &d);
  ASSERT_NE(d.first, nullptr);
  ASSERT_EQ(d.count, 3);
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 3);
  // Each frame is a complete screen. The patch is still there in frame 2 because no disposal was
  // asked for.
  const int kFrame1[3][4] = {{9, 9, 9, 9}, {9, 1, 2, 9}, {9, 3, 4, 9}};
  const int kFrame2[3][4] = {{9, 9, 9, 9}, {9, 1, 2, 9}, {9, 3, 4, 5}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(d.at(1, x, y), kFrame1[y][x]) << x << "," << y;
      EXPECT_EQ(d.at(2, x, y), kFrame2[y][x]) << x << "," << y;
    }
}

TEST(GifReader, DisposalDecidesWhatTheNextImageIsDrawnOver) {
  const struct {
    int disposal;
    // 1 leaves the 7 in place, 2 clears it to 0 and 3 brings back the 9 that was there before the
    // image was drawn.
    int expectedUnder;  // the next frame's pixel at (0, 0), not covered by it
  } kCases[] = {{1, 7}, {2, 0}, {3, 9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.disposal);
    Image base;
    base.width = 2;
    base.height = 1;
    base.indices = {9, 9};
    Image top = base;
    top.indices = {7, 7};
    top.disposal = c.disposal;
    Image next;
    next.left = 1;
    next.width = 1;
    next.height = 1;
    next.indices = {4};
    Decoded d;
    decode(buildGif(2, 1, {base, top, next}, greyPalette), &d);
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d.at(2, 0, 0), c.expectedUnder);
    EXPECT_EQ(d.at(2, 1, 0), 4);
  }
}

// A transparent colour is the next image's alone: a later image drawn
// without one shows that colour opaque.
TEST(GifReader, TransparencyBelongsToOneImage) {
  Image first;
  first.width = 2;
  first.height = 1;
  first.indices = {2, 5};
  first.transparent = 2;
  Image second = first;
  // The first image has already settled on four components, so an image without transparency
  // continues the animation instead of ending it as a change of format.
  second.transparent = -1;
  second.indices = {5, 2};
  Decoded d;
  decode(buildGif(2, 1, {first, second}, colourPalette), &d);
  ASSERT_EQ(d.count, 2);
  ASSERT_EQ(d.components, 4);
  EXPECT_EQ(d.at(0, 0, 0, 3), 0);
  EXPECT_EQ(d.at(0, 1, 0, 3), 255);
  EXPECT_EQ(d.at(1, 0, 0, 3), 255);
  EXPECT_EQ(d.at(1, 1, 0, 3), 255) << "index 2 drawn by the second image is opaque";
  EXPECT_EQ(d.at(1, 1, 0, 0), colourPalette(2, 0));
}

TEST(GifReader, FrameMemoryIsCapped) {
  std::vector<Image> images(3);
  for (Image& im : images) {
    im.width = 10;
    im.height = 10;
    im.indices = ramp(100);
  }
  const Bytes gif = buildGif(10, 10, images, greyPalette);
  const size_t saved = mediaFrameMemoryLimit();
  // Two frames take 216 bytes; a third would bring the total to 324, so the reader stops there and
  // keeps what it has.
  setMediaFrameMemoryLimit(250);  // two grey 10 x 10 frames of 108 bytes
  Decoded d;
  decode(gif, &d);
  // The limit is shared by the whole process. It is restored before the assertions, because a
  // failing ASSERT leaves the test at once and later tests would run with 250 bytes.
  setMediaFrameMemoryLimit(saved);
  ASSERT_NE(d.first, nullptr);
  EXPECT_EQ(d.count, 2);
}

// A 3 x 2 grey image filling its screen: what the broken files are cut from.
Image smallImage() {
  Image im;
  im.width = 3;
  im.height = 2;
  im.indices = ramp(6);
  return im;
}

TEST(GifReader, BrokenFilesGiveNoImage) {
  const Image im = smallImage();
  const Bytes good = buildGif(3, 2, {im}, greyPalette);
  Bytes noTrailer = buildGif(3, 2, {im}, greyPalette, false);
  Bytes badVersion = good;
  // Turns 89a into 88a.
  badVersion[4] = '8';
  Bytes notGif = good;
  notGif[0] = 'X';
  Bytes zeroScreen = good;
  // Bytes 6 and 7 hold the screen width.
  zeroScreen[6] = zeroScreen[7] = 0;
  Bytes bigCodeSize = good;
  // Signature and version take 6 bytes, the screen descriptor 7, the palette 768 and the image
  // descriptor 10. The assertion below catches a change of layout in buildGif.
  const size_t codeSizeAt = 6 + 7 + 768 + 10;
  ASSERT_EQ(bigCodeSize[codeSizeAt], 8);
  // GIF codes have at most 12 bits, but roots of 12 bits would already need codes of 13.
  bigCodeSize[codeSizeAt] = 12;
  // A code beyond the next free table entry: after clear, 1 literal, then
  // code 300 while the next free entry is 258.
  Bytes badCode(good.begin(), good.begin() + long(codeSizeAt));
  {
    // After 256 and 1 two bits are pending; 300 shifted by two is 0x4B0, which gives the bytes
    // 0xB0 and 0x04.
    const Bytes data = {8, 4, 0x00, 0x03, 0xB0, 0x04, 0};  // 256, 1, 300 in 9-bit codes
    badCode.insert(badCode.end(), data.begin(), data.end());
    badCode.push_back(';');
  }
  // Data that stops before the image is full (after its terminator).
  Image ranOut = im;
  ranOut.indices = {1, 2};
  ranOut.endCode = false;
  const Bytes ranOutData = buildGif(3, 2, {ranOut}, greyPalette);
  // An early end code only ends the image: what came is kept.
  Image shortImage = im;
  shortImage.indices = {1, 2};
  Bytes shortData = buildGif(3, 2, {shortImage}, greyPalette);
  const struct {
    const char* what;
    const Bytes* bytes;
  } kCases[] = {
      {"no trailer", &noTrailer},   {"bad version", &badVersion}, {"not a GIF", &notGif},
      {"zero screen", &zeroScreen}, {"code size 12", &bigCodeSize}, {"code past next free", &badCode},
      {"ran out of data", &ranOutData},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Decoded d;
    decode(*c.bytes, &d);
    // Failure also has to reset the frame list and count, so that a caller has nothing to free.
    EXPECT_EQ(d.first, nullptr);
    EXPECT_EQ(d.frames, nullptr);
    EXPECT_EQ(d.count, 0);
  }
  Decoded early;
  decode(shortData, &early);
  ASSERT_NE(early.first, nullptr);
  EXPECT_EQ(early.at(0, 1, 0), 2);
  // Pixels the data never reached stay 0.
  EXPECT_EQ(early.at(0, 2, 1), 0);
}

// What the reader tells on standard error for each kind of broken file.
TEST(GifReader, BrokenFilesAreToldApart) {
  const Bytes good = buildGif(3, 2, {smallImage()}, greyPalette);
  Bytes badVersion = good;
  badVersion[4] = '8';
  // The cuts follow the layout: 4 bytes end inside the signature, 10 inside the screen descriptor
  // and 113 inside the palette. 781 bytes end where the next block should begin, and five more
  // cover the comma and the first two coordinates.
  const struct {
    const char* message;
    Bytes bytes;
  } kCases[] = {
      {"error reading magic number", Bytes(good.begin(), good.begin() + 4)},
      {"not a GIF file", Bytes{'P', 'N', 'G', '8', '9', 'a'}},
      {"bad version number, not '87a' or '89a'", badVersion},
      {"failed to read screen descriptor", Bytes(good.begin(), good.begin() + 10)},
      {"error reading global colormap", Bytes(good.begin(), good.begin() + 13 + 100)},
      {"EOF / read error on image data", Bytes(good.begin(), good.begin() + 13 + 768)},
      {"couldn't read left/top/width/height", Bytes(good.begin(), good.begin() + 13 + 768 + 5)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    Decoded d;
    testing::internal::CaptureStderr();
    decode(c.bytes, &d);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.first, nullptr);
    // Searches for the line instead of comparing everything, so other notes from the reader do no
    // harm.
    EXPECT_NE(told.find(std::string("Image reader: ") + c.message + "\n"), std::string::npos) << told;
  }
}

TEST(GifReader, EveryTruncationFailsCleanly) {
  Image a, b;
  a.width = b.width = 5;
  a.height = b.height = 4;
  a.indices = ramp(20);
  b.indices = ramp(20, 100);
  a.transparent = 2;  // both RGBA: a change of format would end the file early
  const Bytes good = buildGif(5, 4, {a, b}, colourPalette);
  // Some cuts fall after the first image is complete, and the longest lacks just the trailer. Even
  // then nothing is returned: frames already decoded are given up when the file does not end
  // properly.
  for (size_t n = 0; n < good.size(); ++n) {
    Decoded d;
    decode(Bytes(good.begin(), good.begin() + long(n)), &d);
    EXPECT_EQ(d.first, nullptr) << "cut at " << n;
    EXPECT_EQ(d.count, 0);
  }
}

TEST(GifReader, NullFileGivesNoImage) {
  // The count and frame pointer start with junk to prove that the reader clears both before giving
  // up. The pointer is a dummy and must not be followed.
  int w = 0, h = 0, c = 0, n = 5;
  unsigned char** frames = reinterpret_cast<unsigned char**>(&w);
  EXPECT_EQ(readGifFile(nullptr, &w, &h, &c, &n, &frames), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(frames, nullptr);
}

// ImageMagick's own decode of the images it wrote: the same pixels.
TEST(GifReader, MatchesImageMagick) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  const struct {
    const char* name;
    const char* make;  // convert arguments before the output file
    int components;
  } kCases[] = {
      {"rose", "rose:", 3},
      {"logo", "logo: -resize 50%", 3},
      {"grey", "-size 37x23 gradient:", 1},
      {"interlaced", "rose: -interlace GIF", 3},
      {"transparent", "rose: -fuzz 10% -transparent white", 4},
      {"few_colours", "-size 31x17 pattern:checkerboard", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string gif = scratchDir() + "/" + c.name + ".gif";
    const std::string raw = scratchDir() + "/" + c.name + ".rgba";
    ASSERT_TRUE(run(std::string("convert ") + c.make + " " + gif));
    // [0] selects the first frame; the raw file then has four bytes per pixel, top row first,
    // whatever the GIF's own format.
    ASSERT_TRUE(run("convert " + gif + "[0] -depth 8 rgba:" + raw));
    const Bytes expected = readFile(raw);
    Decoded d;
    decode(readFile(gif), &d);
    ASSERT_NE(d.first, nullptr);
    EXPECT_EQ(d.components, c.components);
    ASSERT_EQ(expected.size(), size_t(d.width) * d.height * 4);
    int mismatches = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        const unsigned char* e = &expected[(size_t(y) * d.width + x) * 4];
        const bool grey = d.components <= 2;
        const bool alpha = d.components == 2 || d.components == 4;
        bool same = d.at(0, x, y, 0) == e[0];
        if (!grey) same = same && d.at(0, x, y, 1) == e[1] && d.at(0, x, y, 2) == e[2];
        if (alpha) same = same && d.at(0, x, y, d.components - 1) == e[3];
        // Colours of fully transparent pixels carry no meaning.
        if (alpha && e[3] == 0 && d.at(0, x, y, d.components - 1) == 0) same = true;
        // Counts every mismatch but prints the first four, so a wrong picture does not flood the
        // log.
        if (!same && ++mismatches < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(GifReader, AnimationMatchesImageMagickCoalesced) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  const std::string gif = scratchDir() + "/anim.gif";
  const std::string raw = scratchDir() + "/anim.rgb";
  // OptimizeFrame crops later frames to the area that changed, so the reader has to compose them.
  // Coalescing expands them again to full screens, stored one after another in the raw file.
  ASSERT_TRUE(run("convert -size 24x16 xc:navy "
                  "\\( +clone -fill red -draw 'rectangle 2,2 7,7' \\) "
                  "\\( +clone -fill yellow -draw 'rectangle 10,4 15,12' \\) "
                  "\\( +clone -fill green -draw 'rectangle 0,0 3,3' \\) "
                  "-layers OptimizeFrame " + gif));
  ASSERT_TRUE(run("convert " + gif + " -coalesce -depth 8 rgb:" + raw));
  const Bytes expected = readFile(raw);
  Decoded d;
  decode(readFile(gif), &d);
  ASSERT_NE(d.first, nullptr);
  ASSERT_EQ(d.components, 3);
  const size_t frameBytes = size_t(d.width) * d.height * 3;
  // Matching sizes prove the frame count and keep the index arithmetic below within the expected
  // data.
  ASSERT_EQ(expected.size(), frameBytes * size_t(d.count));
  for (int f = 0; f < d.count; ++f)
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(d.at(f, x, y, c), expected[f * frameBytes + (size_t(y) * d.width + x) * 3 + c])
              << "frame " << f << " pixel " << x << "," << y;
}

}  // namespace
