// Macroblock and block layers, inverse transform, motion-compensated
// reconstruction and colour conversion of the MPEG-1 decoder.

#include "vrml/media/MpegBits.h"

#include <cmath>
#include <cstring>

// Turns the bits of one macroblock at a time into samples of the current picture, and finished
// planes into RGB rows. mpeg_parse_macroblock drives the work: it reads the address step, fills
// any gap from reference pictures, reads the type, vectors and pattern, then handles six blocks in
// turn. For a coded block, mpeg_parse_block leaves transformed samples in the decoder's single
// block buffer, which the matching mpeg_recon function must use before the next block is parsed.
// The vector predictors, DC predictors and past addresses carry state from one macroblock to the
// next, so macroblocks have to be parsed in stream order. mpeg_init_tables has to run before any
// code is read, because the lookup tables start out all zero and a zero length means an invalid
// code.
const unsigned char kMpegZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Stored row-major, not in scan order, because mpeg_parse_block indexes the matrix by position
// after the zigzag mapping. Entry 0 is not used for intra blocks there: their DC term is always
// scaled by 8 through the predictor.
const unsigned char kMpegDefaultIntraMatrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

namespace {

// A variable-length code table entry: the decoded value and the code length;
// length 0 marks bit patterns that are no code.
struct Vlc {
  // Signed, since the motion codes decode to values from -16 to 16.
  short value;
  unsigned char length;
};

// Source form of a code: a string of '0' and '1' characters, first bit of the stream first, which
// buildTable expands into direct lookup entries.
struct Code {
  const char* bits;
  int value;
};

// Macroblock type flags.
constexpr int kQuant = 16;
// The kForward and kBackward flags say which vectors follow in the stream; both together select
// the averaged prediction.
constexpr int kForward = 8;
constexpr int kBackward = 4;
// A coded block pattern follows. Without this flag a non-intra macroblock is pure prediction.
constexpr int kPattern = 2;
constexpr int kIntra = 1;

// Both markers lie above the largest real address increment, 33, so one table can hold increments
// and markers together.
constexpr int kAddressStuffing = 34;
constexpr int kAddressEscape = 35;

// The two run markers lie above 31, the longest run in the code table. An escaped run can be as
// large as 63, but it is read straight from the stream and never compared with these markers.
constexpr int kRunEscape = 61;
constexpr int kRunEndOfBlock = 62;

const Code kAddressCodes[] = {
    {"1", 1},           {"011", 2},         {"010", 3},         {"0011", 4},        {"0010", 5},
    {"00011", 6},       {"00010", 7},       {"0000111", 8},     {"0000110", 9},     {"00001011", 10},
    {"00001010", 11},   {"00001001", 12},   {"00001000", 13},   {"00000111", 14},   {"00000110", 15},
    {"0000010111", 16}, {"0000010110", 17}, {"0000010101", 18}, {"0000010100", 19}, {"0000010011", 20},
    {"0000010010", 21}, {"00000100011", 22}, {"00000100010", 23}, {"00000100001", 24},
    {"00000100000", 25}, {"00000011111", 26}, {"00000011110", 27}, {"00000011101", 28},
    {"00000011100", 29}, {"00000011011", 30}, {"00000011010", 31}, {"00000011001", 32},
    {"00000011000", 33}, {"00000001111", kAddressStuffing}, {"00000001000", kAddressEscape}};

// An entry with neither kForward nor kIntra, such as "01", still predicts from the reference, but
// with a zero vector.
const Code kPTypeCodes[] = {{"1", kForward | kPattern},
                            {"01", kPattern},
                            {"001", kForward},
                            {"00011", kIntra},
                            {"00010", kQuant | kForward | kPattern},
                            {"00001", kQuant | kPattern},
                            {"000001", kQuant | kIntra}};

const Code kBTypeCodes[] = {{"10", kForward | kBackward},
                            {"11", kForward | kBackward | kPattern},
                            {"010", kBackward},
                            {"011", kBackward | kPattern},
                            {"0010", kForward},
                            {"0011", kForward | kPattern},
                            {"00011", kIntra},
                            {"00010", kQuant | kForward | kBackward | kPattern},
                            {"000011", kQuant | kForward | kPattern},
                            {"000010", kQuant | kBackward | kPattern},
                            {"000001", kQuant | kIntra}};

// Bit 32 of the value stands for block 0 and bit 1 for block 5, so 60 means the four luminance
// blocks and no chroma. Pattern 0 has no code here.
const Code kPatternCodes[] = {
    {"111", 60},       {"1101", 4},       {"1100", 8},       {"1011", 16},      {"1010", 32},
    {"10011", 12},     {"10010", 48},     {"10001", 20},     {"10000", 40},     {"01111", 28},
    {"01110", 44},     {"01101", 52},     {"01100", 56},     {"01011", 1},      {"01010", 61},
    {"01001", 2},      {"01000", 62},     {"001111", 24},    {"001110", 36},    {"001101", 3},
    {"001100", 63},    {"0010111", 5},    {"0010110", 9},    {"0010101", 17},   {"0010100", 33},
    {"0010011", 6},    {"0010010", 10},   {"0010001", 18},   {"0010000", 34},   {"00011111", 7},
    {"00011110", 11},  {"00011101", 19},  {"00011100", 35},  {"00011011", 13},  {"00011010", 49},
    {"00011001", 21},  {"00011000", 41},  {"00010111", 14},  {"00010110", 50},  {"00010101", 22},
    {"00010100", 42},  {"00010011", 15},  {"00010010", 51},  {"00010001", 23},  {"00010000", 43},
    {"00001111", 25},  {"00001110", 37},  {"00001101", 26},  {"00001100", 38},  {"00001011", 29},
    {"00001010", 45},  {"00001001", 53},  {"00001000", 57},  {"00000111", 30},  {"00000110", 46},
    {"00000101", 54},  {"00000100", 58},  {"000000111", 31}, {"000000110", 47}, {"000000101", 55},
    {"000000100", 59}, {"000000011", 27}, {"000000010", 39}};

// The last bit of each nonzero code is its sign: "0010" is 2 and "0011" is -2.
const Code kMotionCodes[] = {
    {"1", 0},            {"010", 1},          {"011", -1},         {"0010", 2},         {"0011", -2},
    {"00010", 3},        {"00011", -3},       {"0000110", 4},      {"0000111", -4},     {"00001010", 5},
    {"00001011", -5},    {"00001000", 6},     {"00001001", -6},    {"00000110", 7},     {"00000111", -7},
    {"0000010110", 8},   {"0000010111", -8},  {"0000010100", 9},   {"0000010101", -9},  {"0000010010", 10},
    {"0000010011", -10}, {"00000100010", 11}, {"00000100011", -11}, {"00000100000", 12},
    {"00000100001", -12}, {"00000011110", 13}, {"00000011111", -13}, {"00000011100", 14},
    {"00000011101", -14}, {"00000011010", 15}, {"00000011011", -15}, {"00000011000", 16},
    {"00000011001", -16}};

// The value is the number of bits of the DC difference that follow the code, 0 to 8.
const Code kDcLumCodes[] = {{"100", 0},   {"00", 1},     {"01", 2},      {"101", 3},     {"110", 4},
                            {"1110", 5},  {"11110", 6},  {"111110", 7},  {"1111110", 8}};

const Code kDcChromCodes[] = {{"00", 0},     {"01", 1},      {"10", 2},       {"110", 3},       {"1110", 4},
                              {"11110", 5},  {"111110", 6},  {"1111110", 7},  {"11111110", 8}};

// DCT coefficient codes of the "next" table without their sign bit: run and
// level packed as run * 64 + level.
struct Coef {
  const char* bits;
  int run;
  int level;
};

// Here "10" ends the block and "11" is run 0, level 1. The first coefficient of a non-intra block
// follows another rule, which mpeg_parse_block applies before it looks here.
const Coef kCoefCodes[] = {
    {"10", kRunEndOfBlock, 0},  {"000001", kRunEscape, 0},
    {"11", 0, 1},               {"011", 1, 1},              {"0100", 0, 2},             {"0101", 2, 1},
    {"00101", 0, 3},            {"00111", 3, 1},            {"00110", 4, 1},            {"000110", 1, 2},
    {"000111", 5, 1},           {"000101", 6, 1},           {"000100", 7, 1},           {"0000110", 0, 4},
    {"0000100", 2, 2},          {"0000111", 8, 1},          {"0000101", 9, 1},          {"00100110", 0, 5},
    {"00100001", 0, 6},         {"00100101", 1, 3},         {"00100100", 3, 2},         {"00100111", 10, 1},
    {"00100011", 11, 1},        {"00100010", 12, 1},        {"00100000", 13, 1},        {"0000001010", 0, 7},
    {"0000001100", 1, 4},       {"0000001011", 2, 3},       {"0000001111", 4, 2},       {"0000001001", 5, 2},
    {"0000001110", 14, 1},      {"0000001101", 15, 1},      {"0000001000", 16, 1},      {"000000011101", 0, 8},
    {"000000011000", 0, 9},     {"000000010011", 0, 10},    {"000000010000", 0, 11},    {"000000011011", 1, 5},
    {"000000010100", 2, 4},     {"000000011100", 3, 3},     {"000000010010", 4, 3},     {"000000011110", 6, 2},
    {"000000010101", 7, 2},     {"000000010001", 8, 2},     {"000000011111", 17, 1},    {"000000011010", 18, 1},
    {"000000011001", 19, 1},    {"000000010111", 20, 1},    {"000000010110", 21, 1},    {"0000000011010", 0, 12},
    {"0000000011001", 0, 13},   {"0000000011000", 0, 14},   {"0000000010111", 0, 15},   {"0000000010110", 1, 6},
    {"0000000010101", 1, 7},    {"0000000010100", 2, 5},    {"0000000010011", 3, 4},    {"0000000010010", 5, 3},
    {"0000000010001", 9, 2},    {"0000000010000", 10, 2},   {"0000000011111", 22, 1},   {"0000000011110", 23, 1},
    {"0000000011101", 24, 1},   {"0000000011100", 25, 1},   {"0000000011011", 26, 1},   {"00000000011111", 0, 16},
    {"00000000011110", 0, 17},  {"00000000011101", 0, 18},  {"00000000011100", 0, 19},  {"00000000011011", 0, 20},
    {"00000000011010", 0, 21},  {"00000000011001", 0, 22},  {"00000000011000", 0, 23},  {"00000000010111", 0, 24},
    {"00000000010110", 0, 25},  {"00000000010101", 0, 26},  {"00000000010100", 0, 27},  {"00000000010011", 0, 28},
    {"00000000010010", 0, 29},  {"00000000010001", 0, 30},  {"00000000010000", 0, 31},  {"000000000011000", 0, 32},
    {"000000000010111", 0, 33}, {"000000000010110", 0, 34}, {"000000000010101", 0, 35}, {"000000000010100", 0, 36},
    {"000000000010011", 0, 37}, {"000000000010010", 0, 38}, {"000000000010001", 0, 39}, {"000000000010000", 0, 40},
    {"000000000011111", 1, 8},  {"000000000011110", 1, 9},  {"000000000011101", 1, 10}, {"000000000011100", 1, 11},
    {"000000000011011", 1, 12}, {"000000000011010", 1, 13}, {"000000000011001", 1, 14}, {"0000000000010011", 1, 15},
    {"0000000000010010", 1, 16}, {"0000000000010001", 1, 17}, {"0000000000010000", 1, 18},
    {"0000000000010100", 6, 3}, {"0000000000011010", 11, 2}, {"0000000000011001", 12, 2},
    {"0000000000011000", 13, 2}, {"0000000000010111", 14, 2}, {"0000000000010110", 15, 2},
    {"0000000000010101", 16, 2}, {"0000000000011111", 27, 1}, {"0000000000011110", 28, 1},
    {"0000000000011101", 29, 1}, {"0000000000011100", 30, 1}, {"0000000000011011", 31, 1}};

// The length leaves out the sign bit, so an ordinary coefficient takes length + 1 bits from the
// stream.
struct CoefEntry {
  unsigned char run;
  unsigned char level;
  unsigned char length;  // 0: no code
};

// Each table has two to the power of its index width entries, and that width is the longest code
// in the list. The same width must be given to buildTable and to the lookup: 11 bits for these
// 2048 entries.
Vlc addressTable[2048];
Vlc pTypeTable[64];
Vlc bTypeTable[64];
Vlc patternTable[512];
Vlc motionTable[2048];
Vlc dcLumTable[128];
Vlc dcChromTable[256];
// Codes whose first six bits are not all zero, by their first 8 bits; the
// longer ones (all starting with six zeros) by the 10 bits after those.
CoefEntry coefShort[256];
CoefEntry coefLong[1024];
// Set only after every table is filled, the colour tables included.
bool tablesBuilt = false;

// Reads the string as a binary number and reports its length, which is needed because leading
// zeros count: "0101" gives 5 with length 4, while "101" gives 5 with length 3.
int codeValue(const char* bits, int* length) {
  int v = 0, n = 0;
  for (; bits[n]; ++n) v = (v << 1) | (bits[n] == '1');
  *length = n;
  return v;
}

// Copies each code into every entry that begins with its bits, so one lookup decodes it whatever
// follows. In the 11-bit address table "011" has value 3 and shift 8, so entries 768 to 1023 all
// answer 2 with length 3. The table size must be 1 << indexBits.
template <size_t N, size_t M>
void buildTable(Vlc (&table)[M], const Code (&codes)[N], int indexBits) {
  // Length 0 must be the starting state, because patterns not covered by a code are recognised by
  // it.
  for (Vlc& e : table) e = {0, 0};
  for (const Code& c : codes) {
    int length = 0;
    const int v = codeValue(c.bits, &length);
    // Must not be negative, so indexBits has to be at least the length of the longest code in the
    // list.
    const int shift = indexBits - length;
    for (int i = 0; i < (1 << shift); ++i) table[(v << shift) | i] = {short(c.value), (unsigned char)length};
  }
}

void buildCoefTables() {
  for (CoefEntry& e : coefShort) e = {0, 0, 0};
  for (CoefEntry& e : coefLong) e = {0, 0, 0};
  for (const Coef& c : kCoefCodes) {
    int length = 0;
    const int v = codeValue(c.bits, &length);
    const CoefEntry entry = {(unsigned char)c.run, (unsigned char)c.level, (unsigned char)length};
    // In kCoefCodes the codes of up to 8 bits have a one among their first six bits, and the
    // longer ones begin with six zeros. Splitting by length therefore agrees with the test in
    // coefLookup; a new code must keep to this.
    if (length <= 8) {
      const int shift = 8 - length;
      for (int i = 0; i < (1 << shift); ++i) coefShort[(v << shift) | i] = entry;
    } else {
      const int shift = 16 - length;  // index: bits 6..15 of a 16-bit window
      // "0000001010" has value 10 and shift 6, so it fills entries 640 to 703. The six leading
      // zeros carry no information and need no index bits.
      for (int i = 0; i < (1 << shift); ++i) coefLong[((v << shift) | i) & 0x3FF] = entry;
    }
  }
}

// Decodes the next coefficient code from 32 peeked bits.
inline CoefEntry coefLookup(uint32_t bits) {
  // A one among the top six bits means the code fits in 8 bits; otherwise the ten bits after those
  // six decide. Neither path consumes anything, so the caller skips the code itself.
  if (bits >> 26) return coefShort[bits >> 24];
  return coefLong[(bits >> 16) & 0x3FF];
}

inline int clampPixel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Keeps coefficients and DC predictors in the signed 12-bit range, which also makes the later
// casts to short lossless.
inline int clampCoefficient(int v) { return v < -2048 ? -2048 : (v > 2047 ? 2047 : v); }

// Looks up a code and consumes it. Answers false for an invalid code.
inline bool readVlc(MpegDecoder* d, const Vlc* table, int indexBits, int* value) {
  // The peek takes the full index width, but only the bits of the code found are flushed, so the
  // rest stays for the next read. On an invalid pattern *value is left unset.
  const Vlc e = table[mpeg_show_bits(d, indexBits)];
  if (e.length == 0) return false;
  mpeg_flush_bits(d, e.length);
  *value = e.value;
  return true;
}

// --- reconstruction -------------------------------------------------------

// Where a block of the macroblock sits and which planes it uses.
struct BlockPlace {
  int x, y;       // top-left sample in the plane
  int stride;     // plane width
  int height;     // plane height
  bool chroma;
};

// Derives the place from d->mbAddress, so that field must name the macroblock being written. With
// mbWidth 20 and address 45 the macroblock is at row 2, column 5: block 3 starts at x 88, y 40
// with stride 320, and the chroma blocks start at x 40, y 16 with stride 160.
inline BlockPlace blockPlace(const MpegDecoder* d, int blockNumber) {
  const int row = d->mbAddress / d->mbWidth;
  const int column = d->mbAddress % d->mbWidth;
  if (blockNumber < 4) {
    // Bit 0 of the block number selects the right half and bit 1 the lower half of the 16 x 16
    // luminance area.
    return {column * 16 + ((blockNumber & 1) ? 8 : 0), row * 16 + ((blockNumber & 2) ? 8 : 0), d->mbWidth * 16,
            d->mbHeight * 16, false};
  }
  return {column * 8, row * 8, d->mbWidth * 8, d->mbHeight * 8, true};
}

inline unsigned char* planeOf(MpegPicture* p, int blockNumber) {
  return blockNumber < 4 ? p->luminance : (blockNumber == 4 ? p->cb : p->cr);
}

// Predicts an 8x8 block from ref at the displacement (right, down) in
// half-samples of this plane, averaging two or four samples at half
// positions with rounding. The position is clamped so that every read stays
// inside the plane.
void predictBlock(unsigned char* out, const unsigned char* ref, const BlockPlace& at, int right, int down) {
  // A plane one block wide or high has no sample beyond the block for a
  // half position; a corrupt vector there gets the whole position.
  const int hx = at.stride > 8 ? right & 1 : 0;
  const int hy = at.height > 8 ? down & 1 : 0;
  // The shift rounds down, which matches the half flag for negative vectors too: -3 becomes -2
  // whole samples plus one half, that is -1.5.
  int x = at.x + (right >> 1);
  int y = at.y + (down >> 1);
  // A half position reads one sample beyond the block, so the limit drops by one. With stride 320
  // and a horizontal half, x may be at most 311, and the ninth sample read is column 319.
  const int maxX = at.stride - 8 - hx;
  const int maxY = at.height - 8 - hy;
  // The clamp moves the whole block back inside the plane, so samples are not repeated at the edge
  // one by one. The half flags stay as they were.
  x = x < 0 ? 0 : (x > maxX ? maxX : x);
  y = y < 0 ? 0 : (y > maxY ? maxY : y);
  const unsigned char* s = ref + size_t(y) * size_t(at.stride) + size_t(x);
  const int stride = at.stride;
  if (!hx && !hy) {
    for (int r = 0; r < 8; ++r, s += stride, out += 8) std::memcpy(out, s, 8);
  } else if (hx && !hy) {
    for (int r = 0; r < 8; ++r, s += stride, out += 8)
      for (int c = 0; c < 8; ++c) out[c] = (unsigned char)((s[c] + s[c + 1] + 1) >> 1);
  } else if (!hx && hy) {
    for (int r = 0; r < 8; ++r, s += stride, out += 8)
      for (int c = 0; c < 8; ++c) out[c] = (unsigned char)((s[c] + s[c + stride] + 1) >> 1);
  } else {
    // Four samples are summed in int and rounded with +2 before the shift: 10, 11, 12 and 13 sum
    // to 46 and give 12.
    for (int r = 0; r < 8; ++r, s += stride, out += 8)
      for (int c = 0; c < 8; ++c)
        out[c] = (unsigned char)((s[c] + s[c + 1] + s[c + stride] + s[c + stride + 1] + 2) >> 2);
  }
}

// Chroma vectors are half the luminance vectors, truncated toward zero.
inline int planeVector(int v, int blockNumber) { return blockNumber < 4 ? v : v / 2; }

// Writes prediction (plus the decoded block unless empty) into current.
void storeBlock(MpegDecoder* d, int blockNumber, const unsigned char* prediction, bool empty) {
  const BlockPlace at = blockPlace(d, blockNumber);
  unsigned char* dst = planeOf(d->current, blockNumber) + size_t(at.y) * size_t(at.stride) + size_t(at.x);
  const short* b = d->block;
  for (int r = 0; r < 8; ++r, dst += at.stride, prediction += 8, b += 8) {
    // When empty is set, d->block may still hold the samples of an earlier block, so it must not
    // be added.
    if (empty) {
      std::memcpy(dst, prediction, 8);
    } else {
      // The residual is signed and can push the sum outside 0 to 255, so the clamp comes before
      // the narrowing cast.
      for (int c = 0; c < 8; ++c) dst[c] = (unsigned char)clampPixel(prediction[c] + b[c]);
    }
  }
}

}  // namespace

// The block already holds complete samples and needs no offset: the DC reset value 1024 comes out
// of the inverse transform as 128, middle grey.
void mpeg_recon_intra(MpegDecoder* d, int blockNumber) {
  const BlockPlace at = blockPlace(d, blockNumber);
  unsigned char* dst = planeOf(d->current, blockNumber) + size_t(at.y) * size_t(at.stride) + size_t(at.x);
  const short* b = d->block;
  for (int r = 0; r < 8; ++r, dst += at.stride, b += 8)
    for (int c = 0; c < 8; ++c) dst[c] = (unsigned char)clampPixel(b[c]);
}

// From past in a B picture, from future (the last reference) in a P picture.
void mpeg_recon_forward(MpegDecoder* d, int blockNumber, int right, int down, bool empty) {
  // While a P picture is decoded, the newest reference sits in future; a B picture lies between
  // past and future and looks forward from past.
  MpegPicture* ref = d->codingType == 3 ? d->past : d->future;
  unsigned char prediction[64];
  predictBlock(prediction, planeOf(ref, blockNumber), blockPlace(d, blockNumber), planeVector(right, blockNumber),
               planeVector(down, blockNumber));
  storeBlock(d, blockNumber, prediction, empty);
}

// The backward reference is d->future whatever the picture type. Vectors arrive in luminance
// half-samples and are halved for blocks 4 and 5.
void mpeg_recon_backward(MpegDecoder* d, int blockNumber, int right, int down, bool empty) {
  unsigned char prediction[64];
  predictBlock(prediction, planeOf(d->future, blockNumber), blockPlace(d, blockNumber),
               planeVector(right, blockNumber), planeVector(down, blockNumber));
  storeBlock(d, blockNumber, prediction, empty);
}

void mpeg_recon_bidirectional(MpegDecoder* d, int blockNumber, int rightForward, int downForward,
                              int rightBackward, int downBackward, bool empty) {
  // Both predictions are for the same block place; only their displacements differ.
  const BlockPlace at = blockPlace(d, blockNumber);
  unsigned char forward[64], backward[64];
  predictBlock(forward, planeOf(d->past, blockNumber), at, planeVector(rightForward, blockNumber),
               planeVector(downForward, blockNumber));
  predictBlock(backward, planeOf(d->future, blockNumber), at, planeVector(rightBackward, blockNumber),
               planeVector(downBackward, blockNumber));
  // Averages with halves rounded up, so 10 and 13 give 12. The forward buffer is reused for the
  // result, and the residual is added only after averaging.
  for (int i = 0; i < 64; ++i) forward[i] = (unsigned char)((forward[i] + backward[i] + 1) >> 1);
  storeBlock(d, blockNumber, forward, empty);
}

// Skipped macroblocks of a P picture repeat the reference at the same place.
void mpeg_copy_skipped_p(MpegDecoder* d, int first, int last) {
  const int lumaStride = d->mbWidth * 16;
  const int chromaStride = d->mbWidth * 8;
  // Both ends are included, and the loop does nothing when first is greater than last.
  for (int a = first; a <= last; ++a) {
    const int row = a / d->mbWidth;
    const int column = a % d->mbWidth;
    // Offset of the macroblock's top-left luminance sample: whole rows of 16 lines, then 16
    // samples for each column.
    const size_t luma = size_t(row) * 16 * size_t(lumaStride) + size_t(column) * 16;
    for (int r = 0; r < 16; ++r)
      std::memcpy(d->current->luminance + luma + size_t(r) * size_t(lumaStride),
                  d->future->luminance + luma + size_t(r) * size_t(lumaStride), 16);
    // The chroma planes have half the size both ways, so a macroblock covers 8 x 8 samples in
    // each, at the same offset in cb and cr.
    const size_t chroma = size_t(row) * 8 * size_t(chromaStride) + size_t(column) * 8;
    for (int r = 0; r < 8; ++r) {
      const size_t o = chroma + size_t(r) * size_t(chromaStride);
      std::memcpy(d->current->cb + o, d->future->cb + o, 8);
      std::memcpy(d->current->cr + o, d->future->cr + o, 8);
    }
  }
  // A skipped macroblock counts as a zero vector, so the next coded vector is a difference from
  // zero.
  d->forwardRightPredictor = d->forwardDownPredictor = 0;
}

// Skipped macroblocks of a B picture repeat the previous macroblock's
// prediction with its vectors and no residual.
void mpeg_copy_skipped_b(MpegDecoder* d, int first, int last) {
  // The recon functions find their target through d->mbAddress, so the loop overwrites it for each
  // skipped macroblock. It must be put back, because the caller goes on to decode the macroblock
  // at the saved address.
  const int saved = d->mbAddress;
  // Predictors are stored in the units of the stream. With full-pel vectors they are doubled to
  // half-samples, as reconstructVector does with its result: a predictor of 3 becomes 6.
  const int rf = d->forwardRightPredictor * (d->fullPelForward ? 2 : 1);
  const int df = d->forwardDownPredictor * (d->fullPelForward ? 2 : 1);
  const int rb = d->backwardRightPredictor * (d->fullPelBackward ? 2 : 1);
  const int db = d->backwardDownPredictor * (d->fullPelBackward ? 2 : 1);
  // Without an earlier direction (the stream may not do this) the macroblock
  // repeats the future picture.
  const bool forward = d->pastForward != 0;
  // Also true when neither direction is recorded; the backward call below then gets zero vectors.
  const bool backward = d->pastBackward != 0 || !forward;
  for (int a = first; a <= last; ++a) {
    d->mbAddress = a;
    // The empty argument is true in each call, so the block buffer is not read.
    for (int i = 0; i < 6; ++i) {
      if (forward && backward)
        mpeg_recon_bidirectional(d, i, rf, df, rb, db, true);
      else if (forward)
        mpeg_recon_forward(d, i, rf, df, true);
      else
        mpeg_recon_backward(d, i, d->pastBackward ? rb : 0, d->pastBackward ? db : 0, true);
    }
  }
  d->mbAddress = saved;
}

namespace {

// Adds a coded difference to the predictor and wraps the result into -16f to 16f - 1. With f 4,
// code 2 and r 1, complement is 2, little is 6 and big is -122. From a predictor of 60, little
// would give 66, above the limit of 63, so big is used and the vector is -62.
int reconstructVector(int f, int code, int r, int fullPel, int* predictor) {
  // Turns code and r into the exact difference. With f 1 there is no remainder, and code 0 means
  // no change, so nothing is corrected in either case.
  const int complement = (f == 1 || code == 0) ? 0 : f - 1 - r;
  int little = code * f;
  int big = 0;
  if (little > 0) {
    little -= complement;
    // The alternative differs from little by 32 * f, the full width of the vector range, so it
    // lands on the same vector modulo that range.
    big = little - 32 * f;
  } else if (little < 0) {
    little += complement;
    big = little + 32 * f;
  }
  int v = *predictor + little;
  if (v > 16 * f - 1 || v < -16 * f) v = *predictor + big;
  *predictor = v;
  // The predictor above keeps the value before doubling, since the next difference is coded in the
  // same units.
  return fullPel ? v * 2 : v;
}

}  // namespace

// Each call moves the predictors on, so it must run once for each coded vector, after both motion
// codes have been read.
void mpeg_forward_vector(MpegDecoder* d, int* right, int* down) {
  *right = reconstructVector(d->forwardF, d->motionHorizontalForwardCode, d->motionHorizontalForwardR,
                             d->fullPelForward, &d->forwardRightPredictor);
  *down = reconstructVector(d->forwardF, d->motionVerticalForwardCode, d->motionVerticalForwardR,
                            d->fullPelForward, &d->forwardDownPredictor);
}

// Works on its own pair of predictors, so forward vectors in between do not disturb the backward
// ones.
void mpeg_backward_vector(MpegDecoder* d, int* right, int* down) {
  *right = reconstructVector(d->backwardF, d->motionHorizontalBackwardCode, d->motionHorizontalBackwardR,
                             d->fullPelBackward, &d->backwardRightPredictor);
  *down = reconstructVector(d->backwardF, d->motionVerticalBackwardCode, d->motionVerticalBackwardR,
                            d->fullPelBackward, &d->backwardDownPredictor);
}

namespace {

// Reads one vector component. The remainder bits are present only when f is not 1 and the code is
// not 0; reading them in other cases would put the following fields out of step.
bool readMotion(MpegDecoder* d, int f, int rSize, int* code, int* r) {
  if (!readVlc(d, motionTable, 11, code)) return false;
  *r = (f != 1 && *code != 0) ? int(mpeg_get_bits(d, rSize)) : 0;
  return true;
}

}  // namespace

// Decodes one block into d->block, from bits to transformed samples. False means an invalid code
// or a run past the last coefficient; the block is then incomplete and must not be stored.
bool mpeg_parse_block(MpegDecoder* d, int blockNumber) {
  // Requested once for the whole block, as the reads below peek and skip without asking again.
  mpeg_ensure_words(d, kMpegBlockWords);
  short* block = d->block;
  // Only coefficients named in the stream are written below, so the others must start at zero.
  std::memset(block, 0, sizeof d->block);
  int count = 0;
  int lastPosition = 0;
  int i;
  const unsigned char* matrix;
  const int qs = d->quantizerScale;

  if (d->mbIntra) {
    int size = 0;
    // The shifts keep the top 7 or 8 bits, the index widths of the two DC tables.
    const Vlc e = blockNumber < 4 ? dcLumTable[mpeg_peek32(d) >> 25] : dcChromTable[mpeg_peek32(d) >> 24];
    if (e.length == 0) return false;
    mpeg_skip(d, e.length);
    size = e.value;
    int diff = 0;
    // With size 0 there are no difference bits, and a shift of a 32-bit value by 32 would be
    // undefined.
    if (size) {
      const int bits = int(mpeg_peek32(d) >> (32 - size));
      mpeg_skip(d, size);
      // A leading one marks a positive difference, a leading zero a negative one. For size 3, bits
      // 101 give 5, and bits 010 give 2 - 7 = -5.
      diff = (bits & (1 << (size - 1))) ? bits : bits - ((1 << size) - 1);
    }
    const int component = blockNumber < 4 ? 0 : blockNumber - 3;
    int& predictor = d->dcPredictor[component];
    // Luminance blocks 1 to 3 continue from the block before them. Block 0 and the chroma blocks
    // start again from 1024 when the macroblock just before was not intra: with pastIntraAddress 7
    // and address 9, a difference of 2 gives 1040.
    if (blockNumber != 1 && blockNumber != 2 && blockNumber != 3 && d->mbAddress - d->pastIntraAddress > 1)
      predictor = 1024 + 8 * diff;
    else
      predictor += 8 * diff;
    // The predictor is clamped itself, not just the stored coefficient, so a long run of
    // differences cannot make it grow without bound.
    predictor = clampCoefficient(predictor);
    block[0] = short(predictor);
    // lastPosition is still 0, so a block with nothing but this term takes the short transform.
    if (predictor) count = 1;
    // Type 4 pictures carry only the DC term, with no end-of-block code to read, so the block is
    // finished here.
    if (d->codingType == 4) {
      mpeg_idct_sparse(block, 0);
      return true;
    }
    // The index of the last coefficient placed. From 0, a run of 0 lands on index 1, so the DC
    // term is not overwritten; the -1 of the other branch lets a run of 0 reach index 0.
    i = 0;
    matrix = d->intraQuantMatrix;
  } else {
    i = -1;
    matrix = d->nonIntraQuantMatrix;
  }

  bool first = !d->mbIntra;
  for (;;) {
    const uint32_t bits = mpeg_peek32(d);
    int run, level;
    CoefEntry e;
    // At the start of a non-intra block a single 1 means run 0, level 1, followed by its sign. An
    // empty block is not coded at all, so "10" cannot mean end of block here, though the table
    // would read it so.
    if (first && (bits >> 31)) {
      e = {0, 1, 1};
    } else {
      e = coefLookup(bits);
      if (e.length == 0) return false;
      // Leaves before anything is consumed; the two bits of the code are skipped after the loop.
      if (e.run == kRunEndOfBlock) break;
    }
    first = false;
    if (e.run == kRunEscape) {
      // An escape is 6 bits of marker, 6 of run and 8 of level, 20 in all. Shifting out the marker
      // puts the run in the top six bits, with the level just below.
      const uint32_t esc = bits << 6;
      run = int(esc >> 26);
      level = int((esc >> 18) & 0xFF);
      mpeg_skip(d, 20);
      // A level byte of 0 says that a second byte holds a larger positive level: 0 then 200 gives
      // 200.
      if (level == 0) {
        level = int(mpeg_peek32(d) >> 24);
        mpeg_skip(d, 8);
      } else if (level == 128) {
        // A byte of 128 announces a large negative level: a second byte of 96 gives -160.
        level = int(mpeg_peek32(d) >> 24) - 256;
        mpeg_skip(d, 8);
      } else if (level > 128) {
        // The remaining bytes above 128 are plain two's complement, so 255 is -1.
        level -= 256;
      }
      // A zero level is no coefficient, and the sign rule in the dequantisation below would treat
      // it as negative.
      if (level == 0) return false;
    } else {
      run = e.run;
      level = e.level;
      // The sign is the bit right after the code. For "0100", of length 4, that is bit 27 of the
      // peeked word.
      const bool negative = (bits >> (31 - e.length)) & 1;
      mpeg_skip(d, e.length + 1);
      if (negative) level = -level;
    }
    i += run + 1;
    // Checked before i is used as an index. Since i grows by at least one each pass, this also
    // bounds the loop on a stream that never ends its block.
    if (i > 63) return false;
    // From here on the position is row-major, the order of both the matrices and the transform.
    const int position = kMpegZigZag[i];
    int v;
    if (d->mbIntra) {
      // With level 3, scale 8 and a matrix entry of 16 this gives 48, which the mismatch step
      // turns into 47.
      v = (2 * level * qs * matrix[position]) / 16;
    } else {
      // The extra 1, with the sign of the level, puts the value in the middle of its quantiser
      // step. Level 3 with scale 8 and entry 16 gives 56, then 55; the division truncates toward
      // zero for both signs.
      v = ((2 * level + (level > 0 ? 1 : -1)) * qs * matrix[position]) / 16;
    }
    // Mismatch control: reconstructed values are made odd toward zero.
    if ((v & 1) == 0 && v != 0) v += v > 0 ? -1 : 1;
    v = clampCoefficient(v);
    block[position] = short(v);
    if (v) {
      // Small products can divide down to 0, so only results that are really nonzero are counted.
      // Otherwise the choice of transform below would rest on a wrong count.
      ++count;
      lastPosition = position;
    }
  }
  mpeg_skip(d, 2);  // end of block
  // With a count of 0 the transform is left out, since an all-zero block transforms to itself.
  if (count == 1)
    mpeg_idct_sparse(block, lastPosition);
  else if (count > 1)
    mpeg_idct(block);
  return true;
}

// Answers 1 when a macroblock was decoded. An answer of 0 either comes with corrupt set, for an
// invalid code or value, or without it, when the address runs past the last macroblock.
int mpeg_parse_macroblock(MpegDecoder* d) {
  const int last = d->mbWidth * d->mbHeight - 1;
  // Address increment, with escapes and stuffing.
  for (;;) {
    int v = 0;
    if (!readVlc(d, addressTable, 11, &v)) {
      d->corrupt = true;
      return 0;
    }
    // Stuffing carries no increment; its bits are already consumed, so the loop still moves
    // forward.
    if (v == kAddressStuffing) continue;
    if (v == kAddressEscape) {
      // Each escape adds 33 and another code must follow: an escape and then "011" move the
      // address by 35.
      d->mbAddress += 33;
      // Tested inside the loop as well, so that a chain of escapes cannot raise the address
      // without limit.
      if (d->mbAddress > last) return 0;
      continue;
    }
    d->mbAddress += v;
    break;
  }
  if (d->mbAddress > last) return 0;

  // A step of more than one means skipped macroblocks: from 10 to 14, macroblocks 11 to 13 are
  // filled in. This has to happen before the new vectors are decoded, because the B copy uses the
  // predictors and directions of the previous macroblock, and the P copy resets the predictors the
  // new vector starts from.
  if (d->mbAddress - d->pastMbAddress > 1) {
    // The past address may lie before the picture, so the range to fill is held at macroblock 0.
    const int first = d->pastMbAddress + 1 < 0 ? 0 : d->pastMbAddress + 1;
    if (d->codingType == 2) mpeg_copy_skipped_p(d, first, d->mbAddress - 1);
    else if (d->codingType == 3) mpeg_copy_skipped_b(d, first, d->mbAddress - 1);
  }
  d->pastMbAddress = d->mbAddress;

  int type = 0;
  if (d->codingType == 2) {
    // The comma expression marks the stream as corrupt and answers 0 in one statement.
    if (!readVlc(d, pTypeTable, 6, &type)) return d->corrupt = true, 0;
  } else if (d->codingType == 3) {
    if (!readVlc(d, bTypeTable, 6, &type)) return d->corrupt = true, 0;
  } else {
    const uint32_t b = mpeg_show_bits(d, 2);
    // The code is a single 1; the second bit peeked belongs to the next field, so only one bit is
    // flushed.
    if (b >= 2) {
      mpeg_flush_bits(d, 1);
      type = kIntra;
    } else if (b == 1) {
      mpeg_flush_bits(d, 2);
      type = kIntra | kQuant;
    } else {
      d->corrupt = true;
      return 0;
    }
  }
  d->mbIntra = (type & kIntra) != 0;
  const bool forward = (type & kForward) != 0;
  const bool backward = (type & kBackward) != 0;
  if (type & kQuant) {
    // The new scale stays in the decoder and also applies to later macroblocks that do not carry
    // one.
    d->quantizerScale = int(mpeg_get_bits(d, 5));
    // A scale of 0 is not valid and would wipe out all dequantised coefficients.
    if (d->quantizerScale == 0) return d->corrupt = true, 0;
  }
  if (forward) {
    // The order is fixed by the stream: horizontal before vertical, each code directly followed by
    // its remainder, and forward before backward. The codes are only stored here; the vectors are
    // worked out once the pattern has been read.
    if (!readMotion(d, d->forwardF, d->forwardRSize, &d->motionHorizontalForwardCode,
                    &d->motionHorizontalForwardR) ||
        !readMotion(d, d->forwardF, d->forwardRSize, &d->motionVerticalForwardCode, &d->motionVerticalForwardR))
      return d->corrupt = true, 0;
  }
  if (backward) {
    if (!readMotion(d, d->backwardF, d->backwardRSize, &d->motionHorizontalBackwardCode,
                    &d->motionHorizontalBackwardR) ||
        !readMotion(d, d->backwardF, d->backwardRSize, &d->motionVerticalBackwardCode,
                    &d->motionVerticalBackwardR))
      return d->corrupt = true, 0;
  }
  // Cleared first, so a macroblock without a pattern has no coded blocks instead of the pattern of
  // the one before.
  d->codedBlockPattern = 0;
  if (type & kPattern) {
    if (!readVlc(d, patternTable, 9, &d->codedBlockPattern)) return d->corrupt = true, 0;
  }

  // These zeros remain in force for a P macroblock without a forward vector, which is predicted
  // from the same place.
  int rf = 0, df = 0, rb = 0, db = 0;
  if (d->codingType == 2) {
    if (forward) {
      mpeg_forward_vector(d, &rf, &df);
    } else {
      // Covers intra macroblocks as well: either way the next vector is a difference from zero.
      d->forwardRightPredictor = d->forwardDownPredictor = 0;
    }
  } else if (d->codingType == 3) {
    if (d->mbIntra) {
      d->forwardRightPredictor = d->forwardDownPredictor = 0;
      d->backwardRightPredictor = d->backwardDownPredictor = 0;
    } else {
      // A direction that is not used keeps its predictor, so the next macroblock that uses it
      // continues from there.
      if (forward) mpeg_forward_vector(d, &rf, &df);
      if (backward) mpeg_backward_vector(d, &rb, &db);
      // Remembered for mpeg_copy_skipped_b, which repeats these directions in skipped macroblocks.
      d->pastForward = forward;
      d->pastBackward = backward;
    }
  }

  for (int i = 0; i < 6; ++i) {
    bool empty = true;
    // Intra macroblocks code all six blocks and have no pattern. Otherwise bit 32 >> i decides:
    // pattern 36 is 32 + 4, so blocks 0 and 3 are coded.
    if (d->mbIntra || (d->codedBlockPattern & (32 >> i))) {
      // A failure here leaves the earlier blocks of this macroblock already written to the
      // picture.
      if (!mpeg_parse_block(d, i)) return d->corrupt = true, 0;
      empty = false;
    }
    if (d->mbIntra)
      mpeg_recon_intra(d, i);
    else if (forward && backward)
      mpeg_recon_bidirectional(d, i, rf, df, rb, db, empty);
    else if (forward || d->codingType == 2)
      mpeg_recon_forward(d, i, rf, df, empty);
    else if (backward)
      mpeg_recon_backward(d, i, rb, db, empty);
  }
  // In a type 4 picture each macroblock ends with one extra bit, which must be consumed before the
  // next address is read.
  if (d->codingType == 4) mpeg_flush_bits(d, 1);
  // Set after the blocks are parsed, because their DC reset test compares against the previous
  // intra macroblock.
  if (d->mbIntra) d->pastIntraAddress = d->mbAddress;
  return 1;
}

// --- inverse transform ----------------------------------------------------

namespace {

// 13-bit fixed-point constants of the transform.
constexpr int kFix_0_298631336 = 2446;
// Each constant is its name's value times 8192: 1.175875602 becomes 9633.
constexpr int kFix_0_390180644 = 3196;
constexpr int kFix_0_541196100 = 4433;
constexpr int kFix_0_765366865 = 6270;
constexpr int kFix_0_899976223 = 7373;
constexpr int kFix_1_175875602 = 9633;
constexpr int kFix_1_501321110 = 12299;
constexpr int kFix_1_847759065 = 15137;
constexpr int kFix_1_961570560 = 16069;
constexpr int kFix_2_053119869 = 16819;
constexpr int kFix_2_562915447 = 20995;
constexpr int kFix_3_072711026 = 25172;
constexpr int kConstBits = 13;
// One fraction bit is kept between the row and column passes; the final shift takes it out again.
constexpr int kPass1Bits = 1;

// One 8-point inverse transform; in[k * step] are the inputs, results are
// left unscaled (kConstBits fraction bits) in out[0..7].
inline void idct8(const int* in, int step, int* out) {
  const int d0 = in[0], d1 = in[step], d2 = in[2 * step], d3 = in[3 * step];
  const int d4 = in[4 * step], d5 = in[5 * step], d6 = in[6 * step], d7 = in[7 * step];
  // Even half: inputs 2 and 6 are rotated with three multiplications by sharing z1, while inputs 0
  // and 4 need only a sum and a difference.
  int z1 = (d2 + d6) * kFix_0_541196100;
  const int tmp2e = z1 + d6 * (-kFix_1_847759065);
  const int tmp3e = z1 + d2 * kFix_0_765366865;
  // Brings the unmultiplied terms to the same 13-bit scale as the products. A multiplication is
  // used because the value can be negative.
  const int tmp0e = (d0 + d4) * (1 << kConstBits);
  const int tmp1e = (d0 - d4) * (1 << kConstBits);
  const int tmp10 = tmp0e + tmp3e, tmp13 = tmp0e - tmp3e;
  const int tmp11 = tmp1e + tmp2e, tmp12 = tmp1e - tmp2e;

  // Odd half: the sums of input pairs are shared between the four results, which saves
  // multiplications. The order matters, as z1 to z4 are first sums and then overwritten with their
  // scaled values.
  z1 = d7 + d1;
  int z2 = d5 + d3;
  int z3 = d7 + d3;
  int z4 = d5 + d1;
  const int z5 = (z3 + z4) * kFix_1_175875602;
  int tmp0 = d7 * kFix_0_298631336;
  int tmp1 = d5 * kFix_2_053119869;
  int tmp2 = d3 * kFix_3_072711026;
  int tmp3 = d1 * kFix_1_501321110;
  z1 *= -kFix_0_899976223;
  z2 *= -kFix_2_562915447;
  z3 = z3 * -kFix_1_961570560 + z5;
  z4 = z4 * -kFix_0_390180644 + z5;
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;

  // Outputs k and 7 - k are the sum and the difference of the same even and odd terms.
  out[0] = tmp10 + tmp3;
  out[7] = tmp10 - tmp3;
  out[1] = tmp11 + tmp2;
  out[6] = tmp11 - tmp2;
  out[2] = tmp12 + tmp1;
  out[5] = tmp12 - tmp1;
  out[3] = tmp13 + tmp0;
  out[4] = tmp13 - tmp0;
}

// Saturates instead of wrapping, so an extreme block keeps its sign when it is narrowed.
inline short toShort(int v) { return short(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

}  // namespace

// Rows go first into work and columns then write back to block, so no coefficient is overwritten
// before it has been read.
void mpeg_idct(short block[64]) {
  int work[64];
  int in[8], out[8];
  // Rows, keeping one extra bit of precision for the columns.
  for (int r = 0; r < 8; ++r) {
    const short* row = block + r * 8;
    int* w = work + r * 8;
    // A row with only its first term gives a constant. Twice the input is exactly what the full
    // path yields, as the multiplication by 8192 and the shift by 12 leave a factor of 2.
    if ((row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7]) == 0) {
      const int dc = row[0] * (1 << kPass1Bits);
      for (int c = 0; c < 8; ++c) w[c] = dc;
      continue;
    }
    for (int c = 0; c < 8; ++c) in[c] = row[c];
    idct8(in, 1, out);
    // Half of the divisor, so that the shift rounds to nearest.
    const int round = 1 << (kConstBits - kPass1Bits - 1);
    for (int c = 0; c < 8; ++c) w[c] = (out[c] + round) >> (kConstBits - kPass1Bits);
  }
  // Columns, removing the transform's scale of 8 as well.
  const int shift = kConstBits + kPass1Bits + 3;
  // The shift is 13 + 1 + 3 = 17, so this is 65536. A lone DC of 1024 becomes 2048 after the rows,
  // and 2048 * 8192 >> 17 gives 128.
  const int round = 1 << (shift - 1);
  for (int c = 0; c < 8; ++c) {
    idct8(work + c, 8, out);
    for (int r = 0; r < 8; ++r) block[r * 8 + c] = toShort((out[r] + round) >> shift);
  }
}

void mpeg_idct_sparse(short block[64], int position) {
  if (position == 0) {
    // What the full transform gives for a lone DC term, for every sign.
    const int v = block[0];
    // Rounds to nearest with halves going up, as the two passes do: 13 gives 2 and -12 gives -1.
    const short value = short((v + 4) >> 3);
    for (int i = 0; i < 64; ++i) block[i] = value;
    return;
  }
  // Other positions take the full transform, which keeps the results identical.
  mpeg_idct(block);
}

// --- colour conversion ----------------------------------------------------

namespace {

// Per chroma value: the red and blue terms as the integer parts of the
// single-precision products (Y is an integer, so Y + term truncates to Y plus
// the term's floor), and the green terms in 16-bit fixed point.
int crToR[256], cbToB[256], crToG[256], cbToG[256];

}  // namespace

namespace {

inline unsigned char clampByte(int v) { return (unsigned char)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// One pair of picture rows (or a single last row) sharing a chroma row.
void convertRowPair(unsigned char* __restrict o0, unsigned char* __restrict o1, const unsigned char* __restrict l0,
                    const unsigned char* __restrict l1, const unsigned char* __restrict u,
                    const unsigned char* __restrict v, int columns, bool pair, int pixelBytes) {
  // Each chroma sample covers two columns; an odd last column is handled after the loop.
  const int pairs = columns / 2;
  for (int c = 0; c < pairs; ++c) {
    // The two green terms are added in fixed point and shifted once, so their fractions are not
    // lost separately.
    const int r = crToR[v[c]], g = (crToG[v[c]] + cbToG[u[c]]) >> 16, b = cbToB[u[c]];
    const int x = 2 * c;
    unsigned char* p0 = o0 + x * pixelBytes;
    unsigned char* p1 = o1 + x * pixelBytes;
    const int y00 = l0[x], y01 = l0[x + 1];
    p0[0] = clampByte(y00 + r);
    p0[1] = clampByte(y00 + g);
    p0[2] = clampByte(y00 + b);
    p0[pixelBytes + 0] = clampByte(y01 + r);
    p0[pixelBytes + 1] = clampByte(y01 + g);
    p0[pixelBytes + 2] = clampByte(y01 + b);
    // Without a second row, o1 and l1 merely repeat o0 and l0. Not touching p1 then avoids double
    // writes and keeps the __restrict promise.
    if (pair) {
      const int y10 = l1[x], y11 = l1[x + 1];
      p1[0] = clampByte(y10 + r);
      p1[1] = clampByte(y10 + g);
      p1[2] = clampByte(y10 + b);
      p1[pixelBytes + 0] = clampByte(y11 + r);
      p1[pixelBytes + 1] = clampByte(y11 + g);
      p1[pixelBytes + 2] = clampByte(y11 + b);
    }
  }
  // The index pairs is the extra chroma sample that exists when the width is odd.
  if (columns & 1) {  // a last column without a right neighbour
    const int c = pairs, x = 2 * c;
    const int r = crToR[v[c]], g = (crToG[v[c]] + cbToG[u[c]]) >> 16, b = cbToB[u[c]];
    unsigned char* p0 = o0 + x * pixelBytes;
    p0[0] = clampByte(l0[x] + r);
    p0[1] = clampByte(l0[x] + g);
    p0[2] = clampByte(l0[x] + b);
    if (pair) {
      unsigned char* p1 = o1 + x * pixelBytes;
      p1[0] = clampByte(l1[x] + r);
      p1[1] = clampByte(l1[x] + g);
      p1[2] = clampByte(l1[x] + b);
    }
  }
}

}  // namespace

void mpeg_picture_to_rgb(int rows, unsigned char* out, const unsigned char* luminance, const unsigned char* cb,
                         const unsigned char* cr, int columns, bool withAlpha) {
  // The tables may not exist yet when conversion is the first call made; later calls return at
  // once.
  mpeg_init_tables();
  const int pixelBytes = withAlpha ? 4 : 3;
  const size_t rowBytes = size_t(columns) * size_t(pixelBytes);
  // Rounded up for odd widths: 5 columns have 3 chroma samples in a row.
  const size_t chromaColumns = size_t(columns + 1) / 2;
  // Two picture rows share each chroma row: they are converted together, the
  // chroma terms looked up once per 2 x 2 group.
  for (int y = 0; y < rows; y += 2) {
    const bool pair = y + 1 < rows;
    // Output rows run upward: with 480 rows, picture row 0 goes to output row 479 and row 1 to the
    // one before it in memory, 478.
    unsigned char* o0 = out + size_t(rows - 1 - y) * rowBytes;
    unsigned char* o1 = pair ? o0 - rowBytes : o0;
    const unsigned char* l0 = luminance + size_t(y) * size_t(columns);
    const unsigned char* l1 = pair ? l0 + columns : l0;
    convertRowPair(o0, o1, l0, l1, cb + size_t(y / 2) * chromaColumns, cr + size_t(y / 2) * chromaColumns, columns,
                   pair, pixelBytes);
    // convertRowPair leaves the fourth byte of each pixel untouched, so alpha is filled in here.
    if (withAlpha) {
      for (int x = 0; x < columns; ++x) o0[size_t(x) * 4 + 3] = 255;
      if (pair)
        for (int x = 0; x < columns; ++x) o1[size_t(x) * 4 + 3] = 255;
    }
  }
}

// The index widths given here must match both the array sizes and the widths used for lookups, or
// codes would be found in the wrong entries.
void mpeg_init_tables() {
  if (tablesBuilt) return;
  buildTable(addressTable, kAddressCodes, 11);
  buildTable(pTypeTable, kPTypeCodes, 6);
  buildTable(bTypeTable, kBTypeCodes, 6);
  buildTable(patternTable, kPatternCodes, 9);
  buildTable(motionTable, kMotionCodes, 11);
  buildTable(dcLumTable, kDcLumCodes, 7);
  buildTable(dcChromTable, kDcChromCodes, 8);
  buildCoefTables();
  for (int i = 0; i < 256; ++i) {
    const float c = float(i - 128);
    // Rounds down, also below zero: chroma 127 gives -1.402 and so -2. Chroma 128 gives 0 in all
    // four tables, which leaves grey unchanged.
    crToR[i] = int(std::floor(1.402f * c));
    cbToB[i] = int(std::floor(1.772f * c));
    // Both green weights are negative, so values above 128 lower green. At 228 this term is about
    // -71.4 * 65536.
    crToG[i] = int(std::lround(-0.71414 * (i - 128) * 65536.0));
    cbToG[i] = int(std::lround(-0.34414 * (i - 128) * 65536.0));
  }
  tablesBuilt = true;
}
