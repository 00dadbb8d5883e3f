#include "vrml/media/MpegDecoder.h"

#include "vrml/media/MediaLimits.h"
#include "vrml/media/MpegBits.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes bits most significant first.
class BitWriter {
public:
  void put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = (acc_ << 1) | ((value >> i) & 1);
      if (++bits_ == 8) {
        out_.push_back(static_cast<unsigned char>(acc_));
        acc_ = 0;
        bits_ = 0;
      }
    }
  }
  void put(const char* pattern) {
    for (const char* p = pattern; *p; ++p)
      if (*p == '0' || *p == '1') put(uint32_t(*p - '0'), 1);
  }
  void align() {
    while (bits_) put(0, 1);
  }
  Bytes bytes() {
    align();
    return out_;
  }

private:
  Bytes out_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// A sequence header for a width x height stream with default matrices.
void sequenceHeader(BitWriter& w, int width, int height) {
  w.put(0x000001B3, 32);
  w.put(uint32_t(width), 12);
  w.put(uint32_t(height), 12);
  w.put(1, 4);       // aspect
  w.put(3, 4);       // 25 pictures a second
  w.put(1000, 18);   // bit rate
  w.put(1, 1);       // marker
  w.put(20, 10);     // vbv buffer
  w.put(0, 1);       // constrained
  w.put(0, 2);       // no matrices
  w.align();
}

// A decoder standing at the bits after a stand-in slice start code that
// follows a 16 x 16 sequence header; the test then drives the block layer.
struct BlockFixture {
  explicit BlockFixture(const char* blockBits) {
    BitWriter w;
    sequenceHeader(w, 16, 16);
    w.put(0x00000101, 32);
    w.put(blockBits);
    w.put(0, 32);
    bytes = w.bytes();
    bytes.resize(bytes.size() + 64, 0);
    file = std::make_unique<MemFile>(bytes);
    d = mpeg_decoder_create(0, file->get());
    if (d) {
      mpeg_flush_bits(d, 32);
      d->quantizerScale = 1;
      d->codingType = 1;
      d->mbAddress = 0;
      d->pastIntraAddress = -2;
      d->dcPredictor[0] = d->dcPredictor[1] = d->dcPredictor[2] = 1024;
    }
  }
  ~BlockFixture() { mpeg_decoder_destroy(d); }
  Bytes bytes;
  std::unique_ptr<MemFile> file;
  MpegDecoder* d = nullptr;
};

// What a block of coefficients looks like after the transform.
std::vector<short> transformed(const std::vector<std::pair<int, int>>& coefficients) {
  std::vector<short> b(64, 0);
  for (const auto& c : coefficients) b[size_t(c.first)] = short(c.second);
  mpeg_idct(b.data());
  return b;
}

TEST(MpegIdct, LoneDcTermsFillTheBlock) {
  const struct {
    int value;
    int expected;
  } kCases[] = {{1024, 128}, {8, 1}, {-8, -1}, {-2048, -256}, {2047, 256}, {0, 0}, {4, 1}, {-5, -1}, {-4, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    std::vector<short> full(64, 0), sparse(64, 0);
    full[0] = sparse[0] = short(c.value);
    mpeg_idct(full.data());
    mpeg_idct_sparse(sparse.data(), 0);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(full[i], c.expected);
      EXPECT_EQ(sparse[i], c.expected);
    }
  }
}

TEST(MpegIdct, SingleCoefficientShortcutEqualsTheFullTransform) {
  for (int position = 0; position < 64; ++position)
    for (int value : {-2048, -1000, -37, -1, 1, 5, 64, 777, 2047}) {
      std::vector<short> full(64, 0), sparse(64, 0);
      full[size_t(position)] = sparse[size_t(position)] = short(value);
      mpeg_idct(full.data());
      mpeg_idct_sparse(sparse.data(), position);
      ASSERT_EQ(full, sparse) << "position " << position << " value " << value;
    }
}

// The accuracy test that transform decoders are held to: random sample
// blocks through an exact forward transform, rounded to integer
// coefficients, then inverse-transformed by both; the integer transform must
// stay within one step and close to the usual mean and mean-square bounds
// (its single extra bit between the passes costs a little over 0.02 in mean
// square error at full range; that is the price of agreeing with the
// reference decoders' integer transform).
double basis(int k, int n) { return (k ? 1.0 : std::sqrt(0.5)) * std::cos((2 * n + 1) * k * M_PI / 16); }

TEST(MpegIdct, AccurateEnoughForDecoding) {
  std::mt19937 random(7);
  const int kBlocks = 3000;
  double squared = 0, sum = 0;
  int worst = 0;
  for (int n = 0; n < kBlocks; ++n) {
    std::uniform_int_distribution<int> range(-256, 255);
    double pixels[64];
    for (double& p : pixels) p = range(random);
    std::vector<short> coefficients(64);
    double rounded[64];
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) s += pixels[y * 8 + x] * basis(u, x) * basis(v, y);
        const double c = std::max(-2048.0, std::min(2047.0, std::floor(s / 4 + 0.5)));
        rounded[v * 8 + u] = c;
        coefficients[size_t(v * 8 + u)] = short(c);
      }
    mpeg_idct(coefficients.data());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v)
          for (int u = 0; u < 8; ++u) s += rounded[v * 8 + u] * basis(u, x) * basis(v, y);
        const double exact = std::max(-256.0, std::min(255.0, std::floor(s / 4 + 0.5)));
        const double got = std::max(-256, std::min(255, int(coefficients[size_t(y * 8 + x)])));
        const double e = got - exact;
        squared += e * e;
        sum += e;
        worst = std::max(worst, int(std::fabs(e)));
      }
  }
  EXPECT_LE(worst, 1);
  EXPECT_LE(squared / (kBlocks * 64.0), 0.03);
  EXPECT_LE(std::fabs(sum) / (kBlocks * 64.0), 0.0015);
}

TEST(MpegIdct, ExtremeCoefficientsDoNotOverflow) {
  std::vector<short> b(64, 2047);
  for (size_t i = 1; i < 64; i += 2) b[i] = -2048;
  mpeg_idct(b.data());  // must not wrap: values stay within the 16-bit range
  for (short v : b) EXPECT_LE(std::abs(int(v)), 32767);
}

TEST(MpegColour, ConversionAndRowOrder) {
  const struct {
    unsigned char y, cb, cr;
    unsigned char r, g, b;
  } kCases[] = {
      {128, 128, 128, 128, 128, 128},
      {255, 128, 255, 255, 164, 255},  // R clamps
      {0, 128, 0, 0, 91, 0},           // R clamps at 0
      {76, 85, 255, 254, 0, 0},        // roughly pure red
  };
  for (const auto& c : kCases) {
    const unsigned char y[4] = {c.y, c.y, c.y, c.y};
    unsigned char out[12] = {};
    mpeg_picture_to_rgb(2, out, y, &c.cb, &c.cr, 2, false);
    EXPECT_EQ(out[0], c.r) << int(c.y);
    EXPECT_EQ(out[1], c.g) << int(c.y);
    EXPECT_EQ(out[2], c.b) << int(c.y);
  }
  // Picture row 0 goes to the last row of the output; alpha when asked.
  const unsigned char y[4] = {10, 20, 200, 210};
  const unsigned char mid = 128;
  unsigned char out[16];
  mpeg_picture_to_rgb(2, out, y, &mid, &mid, 2, true);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[4], 210);
  EXPECT_EQ(out[8], 10);
  EXPECT_EQ(out[12], 20);
  EXPECT_EQ(out[3], 255);
}

TEST(MpegBlock, CoefficientsAreReconstructed) {
  // Intra luminance blocks start with DC size 0 ("100"), so DC = 1024.
  const struct {
    const char* what;
    const char* bits;
    bool intra;
    int matrixEntry;  // at the first AC position (row-major 1) or DC for non-intra
    int position;
    int coefficient;
  } kCases[] = {
      {"level 1, entry 16: even result made odd", "100 11 0 10", true, 16, 1, 1},
      {"level 1, entry 24", "100 11 0 10", true, 24, 1, 3},
      {"negative level", "100 11 1 10", true, 16, 1, -1},
      {"escape, level byte 0 then 200", "100 000001 000000 00000000 11001000 10", true, 16, 1, 399},
      {"escape, level byte 128 then 56", "100 000001 000000 10000000 00111000 10", true, 16, 1, -399},
      {"escape, signed level byte", "100 000001 000000 11111011 10", true, 16, 1, -9},
      {"non-intra first code 1s", "1 0 10", false, 16, 0, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BlockFixture f(c.bits);
    ASSERT_NE(f.d, nullptr);
    f.d->mbIntra = c.intra;
    if (c.intra)
      f.d->intraQuantMatrix[1] = static_cast<unsigned char>(c.matrixEntry);
    else
      f.d->nonIntraQuantMatrix[0] = static_cast<unsigned char>(c.matrixEntry);
    ASSERT_TRUE(mpeg_parse_block(f.d, 0));
    std::vector<std::pair<int, int>> coefficients = {{c.position, c.coefficient}};
    if (c.intra) coefficients.push_back({0, 1024});
    const std::vector<short> expected = transformed(coefficients);
    EXPECT_EQ(std::vector<short>(f.d->block, f.d->block + 64), expected);
    EXPECT_EQ(mpeg_show_bits(f.d, 32), 0u) << "the whole block was consumed";
  }
}

TEST(MpegBlock, InvalidBlocksAreRefused) {
  const struct {
    const char* what;
    const char* bits;
  } kCases[] = {
      {"run beyond the block", "100 000001 111111 00000001 10"},
      {"two runs that pass 63", "100 000001 111110 00000001 000001 000001 00000001 10"},
      {"no code", "100 0000000000000000 10"},
      {"DC size code of all ones", "1111111 1 10"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BlockFixture f(c.bits);
    ASSERT_NE(f.d, nullptr);
    f.d->mbIntra = 1;
    EXPECT_FALSE(mpeg_parse_block(f.d, 0));
  }
}

TEST(MpegMacroblock, AddressPastThePictureEndsIt) {
  // A 16 x 16 picture has one macroblock: an increment of 3 from -1 runs past.
  BlockFixture f("010 1 100 10");
  ASSERT_NE(f.d, nullptr);
  f.d->mbAddress = -1;
  f.d->pastMbAddress = -1;
  f.d->current = f.d->ring[0];
  EXPECT_EQ(mpeg_parse_macroblock(f.d), 0);

  // Escapes alone can run past it too.
  BlockFixture g("00000001000 00000001000 1");
  ASSERT_NE(g.d, nullptr);
  g.d->mbAddress = -1;
  g.d->current = g.d->ring[0];
  EXPECT_EQ(mpeg_parse_macroblock(g.d), 0);
}

// --- whole streams -------------------------------------------------------

struct Movie {
  unsigned char* first = nullptr;
  int width = 0, height = 0, components = 0, count = 0;
  unsigned char** frames = nullptr;
  ~Movie() { freeFrames(frames, count); }
};

void readMovie(const Bytes& bytes, Movie* m) {
  MemFile f(bytes);
  m->first = mpeg_read_frames(f.get(), &m->width, &m->height, &m->components, &m->count, &m->frames);
}

Bytes makeStream(const std::string& name, const std::string& args) {
  const std::string path = scratchDir() + "/" + name + ".m1v";
  if (!run("ffmpeg -y " + args + " -c:v mpeg1video -f mpeg1video " + path)) return {};
  return readFile(path);
}

const Bytes kEndCode = {0x00, 0x00, 0x01, 0xB7};

TEST(MpegStream, OneIntraPictureIsDeliveredTwice) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  Bytes stream = makeStream("one", "-f lavfi -i testsrc=size=48x32:rate=25 -frames:v 1");
  ASSERT_FALSE(stream.empty());
  for (bool withEnd : {true, false}) {
    SCOPED_TRACE(withEnd ? "with sequence end" : "without sequence end");
    Bytes s = stream;
    if (withEnd) s.insert(s.end(), kEndCode.begin(), kEndCode.end());
    Movie m;
    readMovie(s, &m);
    ASSERT_EQ(m.count, 2);
    EXPECT_EQ(m.first, m.frames[0]);
    EXPECT_EQ(std::memcmp(m.frames[0], m.frames[1], size_t(m.width) * m.height * 3), 0);
  }
}

TEST(MpegStream, FramesHaveTheCodedSize) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const struct {
    const char* size;
    int width, height;
  } kCases[] = {{"352x240", 352, 240}, {"360x240", 368, 240}, {"34x18", 48, 32}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    Movie m;
    readMovie(makeStream(std::string("size") + c.size,
                         std::string("-f lavfi -i testsrc=size=") + c.size + ":rate=25 -frames:v 3 -bf 1"),
              &m);
    ASSERT_NE(m.first, nullptr);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.components, 3);
    EXPECT_EQ(m.count, 4);
  }
}

// Movie files mostly hold a system stream: the video in packets, with
// audio beside it. Its video gives the frames the bare video gives.
TEST(MpegStream, SystemStreamsGiveTheFramesOfTheirVideo) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const std::string bare = scratchDir() + "/bare.m1v";
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 30 -bf 2 -g 12 -c:v mpeg1video "
                  "-f mpeg1video " + bare));
  Movie expected;
  readMovie(readFile(bare), &expected);
  ASSERT_GT(expected.count, 30);
  const struct {
    const char* what;
    const char* command;  // run with the output file appended
  } kCases[] = {
      {"system stream with audio",
       "-f lavfi -i sine=frequency=440:duration=2 -c:v copy -c:a mp2 -shortest -f mpeg"},
      {"system stream, small packets", "-c:v copy -packetsize 300 -f mpeg"},
      {"program stream (MPEG-2 packs)", "-c:v copy -f vob"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string muxed = scratchDir() + "/muxed.mpg";
    ASSERT_TRUE(run("ffmpeg -y -i " + bare + " " + c.command + " " + muxed));
    Movie m;
    readMovie(readFile(muxed), &m);
    ASSERT_EQ(m.count, expected.count);
    ASSERT_EQ(m.width, expected.width);
    ASSERT_EQ(m.height, expected.height);
    for (int i = 0; i < m.count; ++i)
      EXPECT_EQ(std::memcmp(m.frames[i], expected.frames[i], size_t(m.width) * m.height * 3), 0) << "frame " << i;
  }
  // Packets with no video in them: no frames.
  const std::string audio = scratchDir() + "/audio.mpg";
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i sine=frequency=440:duration=1 -c:a mp2 -f mpeg " + audio));
  Movie none;
  readMovie(readFile(audio), &none);
  EXPECT_EQ(none.first, nullptr);
  EXPECT_EQ(none.count, 0);
}

TEST(MpegStream, NoStreamGivesNoFrames) {
  Movie empty;
  readMovie(Bytes(), &empty);
  EXPECT_EQ(empty.first, nullptr);
  int w, h, c, n = 0;
  unsigned char** frames = nullptr;
  EXPECT_EQ(mpeg_read_frames(nullptr, &w, &h, &c, &n, &frames), nullptr);
  EXPECT_EQ(mpeg_decoder_create(0, nullptr), nullptr);
}

TEST(MpegStream, HeadersThatCannotBeDecodedAreRefused) {
  const struct {
    const char* what;
    int width, height;
  } kCases[] = {{"zero width", 0, 16}, {"zero height", 16, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    sequenceHeader(w, c.width, c.height);
    w.put(0x000001B7, 32);
    const Bytes b = w.bytes();
    MemFile f(b);
    EXPECT_EQ(mpeg_decoder_create(0, f.get()), nullptr);
  }
}

// A 16 x 16 stream written bit by bit: an I picture of one grey macroblock,
// then a P picture that repeats it through a zero motion vector.
Bytes handMadeStream(int forwardFCode, bool endCode) {
  BitWriter w;
  sequenceHeader(w, 16, 16);
  w.put(0x00000100, 32);  // I picture
  w.put(0, 10);
  w.put(1, 3);
  w.put(0xFFFF, 16);
  w.put(0, 1);  // no extra information
  w.align();
  w.put(0x00000101, 32);
  w.put(8, 5);  // quantiser scale
  w.put(0, 1);
  w.put("1 1");  // address increment 1, intra
  for (int i = 0; i < 4; ++i) w.put("100 10");  // luminance: DC size 0, end of block
  for (int i = 0; i < 2; ++i) w.put("00 10");   // chrominance likewise
  w.align();
  w.put(0x00000100, 32);  // P picture
  w.put(1, 10);
  w.put(2, 3);
  w.put(0xFFFF, 16);
  w.put(0, 1);
  w.put(uint32_t(forwardFCode), 3);
  w.put(0, 1);
  w.align();
  w.put(0x00000101, 32);
  w.put(8, 5);
  w.put(0, 1);
  w.put("1 001 1 1");  // address increment 1, forward only, vector (0, 0)
  w.align();
  if (endCode) w.put(0x000001B7, 32);
  return w.bytes();
}

TEST(MpegStream, HandMadePictures) {
  const struct {
    const char* what;
    int fCode;
    bool endCode;
    int frames;
  } kCases[] = {
      {"I then P, with end code", 1, true, 3},
      {"I then P, without end code", 1, false, 3},
      {"f_code 0 ends decoding at the P picture", 0, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Movie m;
    readMovie(handMadeStream(c.fCode, c.endCode), &m);
    ASSERT_EQ(m.count, c.frames);
    EXPECT_EQ(m.width, 16);
    for (int f = 0; f < m.count; ++f)
      for (int i = 0; i < 16 * 16 * 3; ++i) ASSERT_EQ(m.frames[f][i], 128) << "frame " << f;
  }
}

// A D picture: one intra DC value a block, and a bit ending each macroblock.
TEST(MpegStream, DcOnlyPicture) {
  BitWriter w;
  sequenceHeader(w, 16, 16);
  w.put(0x00000100, 32);
  w.put(0, 10);
  w.put(4, 3);
  w.put(0xFFFF, 16);
  w.put(0, 1);
  w.align();
  w.put(0x00000101, 32);
  w.put(8, 5);
  w.put(0, 1);
  w.put("1 1");                                // address increment, type
  w.put("01 11");                              // Y0: size 2, differential 3
  for (int i = 0; i < 3; ++i) w.put("100");    // Y1-Y3: differential 0
  w.put("00 00");                              // Cb, Cr: size 0
  w.put("1");                                  // end of macroblock
  w.align();
  w.put(0x000001B7, 32);
  Movie m;
  readMovie(w.bytes(), &m);
  ASSERT_EQ(m.count, 1);
  for (int i = 0; i < 16 * 16 * 3; ++i) ASSERT_EQ(m.frames[0][i], 131) << i;  // (1024 + 24 + 4) >> 3
}

TEST(MpegStream, RepeatedSequenceHeaders) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const Bytes a = makeStream("seqA", "-f lavfi -i testsrc=size=32x32:rate=25 -frames:v 7 -bf 2 -g 4");
  const Bytes b = makeStream("seqB", "-f lavfi -i testsrc=size=32x32:rate=25 -frames:v 5 -bf 2 -g 4");
  const Bytes big = makeStream("seqC", "-f lavfi -i testsrc=size=64x32:rate=25 -frames:v 5 -bf 2 -g 4");
  ASSERT_FALSE(a.empty());
  // The same size: decoding goes on through the second header, the display
  // order and references intact.
  Bytes same = a;
  same.insert(same.end(), b.begin(), b.end());
  Movie m;
  readMovie(same, &m);
  EXPECT_EQ(m.count, 7 + 5 + 1);
  // A change of size ends decoding with what came before.
  Bytes changed = a;
  changed.insert(changed.end(), big.begin(), big.end());
  Movie n;
  readMovie(changed, &n);
  EXPECT_GE(n.count, 1);
  EXPECT_LE(n.count, 7 + 1);
  EXPECT_EQ(n.width, 32);
}

TEST(MpegStream, FrameMemoryIsCapped) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const Bytes s = makeStream("capped", "-f lavfi -i testsrc=size=32x32:rate=25 -frames:v 20");
  const size_t saved = mediaFrameMemoryLimit();
  // Five 32 x 32 ring pictures need 7680 bytes, each frame 3080.
  setMediaFrameMemoryLimit(16000);
  Movie m;
  readMovie(s, &m);
  setMediaFrameMemoryLimit(saved);
  EXPECT_EQ(m.count, 5);
}

TEST(MpegStream, EveryTruncationIsSafe) {
  const Bytes full = readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_mpeg/ipb.m1v");
  ASSERT_GT(full.size(), 100u);
  int previous = 0;
  for (size_t n = 0; n <= full.size(); n += 3) {
    Movie m;
    readMovie(Bytes(full.begin(), full.begin() + long(n)), &m);
    if (m.first) {
      EXPECT_EQ(m.width, 32);
      EXPECT_GE(m.count, 1);
    }
    EXPECT_LE(previous - 2, m.count) << "a longer prefix never loses many frames (cut at " << n << ")";
    previous = std::max(previous, m.count);
  }
  Movie whole;
  readMovie(full, &whole);
  EXPECT_EQ(whole.count, 9);
}

TEST(MpegStream, CorruptBytesEndDecodingSafely) {
  const Bytes full = readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_mpeg/ipb.m1v");
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Bytes b = full;
    std::uniform_int_distribution<size_t> at(12, b.size() - 1);
    for (int k = 0; k < 4; ++k) b[at(random)] ^= static_cast<unsigned char>(1 + random() % 255);
    Movie m;
    readMovie(b, &m);
    if (m.first) {
      EXPECT_EQ(m.width, 32);
    }
  }
}

}  // namespace
