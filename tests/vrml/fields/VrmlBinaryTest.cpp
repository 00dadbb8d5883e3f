/*
 * Pins the binary encoding of the fields byte by byte and checks how reading copes with damaged
 * input. Values travel in both directions: a field writes itself to a string stream, and a fresh
 * or prefilled field reads those bytes back. Numbers are big-endian, a text carries a two-byte
 * length, and a multi-value field starts with a four-byte element count. Input that ends early
 * splits the behaviour: single values fill up with zeros, while multi-value fields refuse and keep
 * what they held. Several tests repeat the reading through a stream that cannot seek, where the
 * remaining size is not known beforehand.
 */
#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the characters into unsigned bytes, so that 0xFF in an expected list compares as 255 and
// not as a negative char. A field that writes nothing yields an empty vector.
Bytes encode(const VrmlField& f) {
  std::ostringstream os;
  f.writeBinary(os);
  const std::string s = os.str();
  return Bytes(s.begin(), s.end());
}

// Builds the string from a range, which keeps zero bytes; going through a C string would stop at
// the first one.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// An input stream that cannot seek, like a socket's.
class OneWayBuf : public std::streambuf {
public:
  // The get area must point into data_ and not into the parameter, which has been moved from and
  // dies with the constructor. Once it is used up, the inherited underflow reports end of file.
  explicit OneWayBuf(std::string data) : data_(std::move(data)) {
    setg(data_.data(), data_.data(), data_.data() + data_.size());
  }

protected:
  // Position -1 is the standard failure value, so a reader that tries to measure the stream by
  // seeking gets no size and has to find the end by reading.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }

private:
  std::string data_;
};

// The tables list exact bytes, so a change of byte order or of a length field's width fails here
// even if reader and writer still agree. For example 1.0f is 0x3F800000 and must appear as 3F 80
// 00 00.
TEST(VrmlBinaryTest, Encodings) {
  const float v3[6] = {1, 2, 3, 4, 5, 6};
  const float v2[6] = {1, 2, 3, 4, 5, 6};
  const int32_t ints[2] = {1, -1};
  const double times[1] = {1.0};
  // The null entry must be written like an empty text: it gives the closing 0, 0 of the MFString
  // row.
  const char* texts[2] = {"ab", nullptr};
  const struct {
    const char* what;
    std::unique_ptr<VrmlField> f;
    Bytes bytes;
  } kCases[] = {
      {"SFBool true", std::make_unique<VrmlSFBool>(true), {1}},
      {"SFBool false", std::make_unique<VrmlSFBool>(false), {0}},
      {"SFVec3f 1 2 3", std::make_unique<VrmlSFVec3f>(1, 2, 3),
       {0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0}},
      {"SFVec3f 1 0 -1", std::make_unique<VrmlSFVec3f>(1, 0, -1),
       {0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0xBF, 0x80, 0, 0}},
      {"SFFloat 0.5", std::make_unique<VrmlSFFloat>(0.5f), {0x3F, 0, 0, 0}},
      {"SFFloat -0", std::make_unique<VrmlSFFloat>(-0.0f), {0x80, 0, 0, 0}},
      {"SFVec2f", std::make_unique<VrmlSFVec2f>(-2, 0.25f), {0xC0, 0, 0, 0, 0x3E, 0x80, 0, 0}},
      {"SFColor", std::make_unique<VrmlSFColor>(0, 0, 1), {0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}},
      {"SFRotation", std::make_unique<VrmlSFRotation>(),
       {0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0}},
      {"SFInt32", std::make_unique<VrmlSFInt32>(0x12345678), {0x12, 0x34, 0x56, 0x78}},
      {"SFInt32 -2", std::make_unique<VrmlSFInt32>(-2), {0xFF, 0xFF, 0xFF, 0xFE}},
      {"SFTime 1", std::make_unique<VrmlSFTime>(1.0), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"SFTime -2.5", std::make_unique<VrmlSFTime>(-2.5), {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
      {"SFString abc", std::make_unique<VrmlSFString>("abc"), {0, 3, 0x61, 0x62, 0x63}},
      {"SFString empty", std::make_unique<VrmlSFString>(""), {0, 0}},
      {"SFString null", std::make_unique<VrmlSFString>(), {0, 0}},
      {"MFInt32", std::make_unique<VrmlMFInt32>(2, ints), {0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"MFVec2f counts elements", std::make_unique<VrmlMFVec2f>(3, v2),
       {0, 0, 0, 3, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0, 0x40, 0x80, 0, 0, 0x40, 0xA0, 0, 0, 0x40,
        0xC0, 0, 0}},
      {"MFVec3f one", std::make_unique<VrmlMFVec3f>(1, v3), {0, 0, 0, 1, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0}},
      {"MFFloat empty", std::make_unique<VrmlMFFloat>(), {0, 0, 0, 0}},
      {"MFTime", std::make_unique<VrmlMFTime>(1, times), {0, 0, 0, 1, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"MFString", std::make_unique<VrmlMFString>(2, texts), {0, 0, 0, 2, 0, 2, 'a', 'b', 0, 0}},
      {"SFImage writes nothing", std::make_unique<VrmlSFImage>(), {}},
      {"SFNode writes nothing", std::make_unique<VrmlSFNode>(), {}},
      {"MFNode writes nothing", std::make_unique<VrmlMFNode>(), {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(encode(*c.f), c.bytes);
    // Reading the bytes back into a default field gives an equal value.
    const auto back = createField(c.f->typeCode());
    std::istringstream is(str(c.bytes));
    // An empty expected list marks a type without a binary form; its readBinary must return false
    // instead of reporting a value.
    const bool binary = !c.bytes.empty();
    EXPECT_EQ(back->readBinary(is), binary);
    if (binary) {
      // A null text and an empty one share the encoding 0, 0, so the bytes cannot tell them apart.
      // Text fields are therefore excused from equality and held to the re-encoding check below.
      EXPECT_TRUE(back->equals(*c.f) || c.f->typeCode() == VrmlField::SFSTRING ||
                  c.f->typeCode() == VrmlField::MFSTRING);
      EXPECT_EQ(encode(*back), c.bytes);
    }
  }
}

TEST(VrmlBinaryTest, ShortStreamsReadZeros) {
  // Two of the four bytes are there. The missing ones count as zeros at the low end, giving
  // 0x12340000, and the read still succeeds.
  std::istringstream is(std::string("\x12\x34", 2));
  VrmlSFInt32 i;
  EXPECT_TRUE(i.readBinary(is));
  EXPECT_EQ(i.get(), 0x12340000);

  std::istringstream empty("");
  // Starts as true, so that a read which left the field alone would not pass for a zero.
  VrmlSFBool b(true);
  EXPECT_TRUE(b.readBinary(empty));
  EXPECT_FALSE(b.get());

  // Five bytes for three floats: x is complete (3F 80 00 00 is 1), y gets 40 followed by three
  // zeros (40 00 00 00 is 2), and z is all zeros.
  std::istringstream partial(std::string("\x3F\x80\x00\x00\x40", 5));
  VrmlSFVec3f v(9, 9, 9);
  EXPECT_TRUE(v.readBinary(partial));
  EXPECT_EQ(v.x(), 1);
  EXPECT_EQ(v.y(), 2);
  EXPECT_EQ(v.z(), 0);

  // The length says 5 but two characters follow, so the result is padded to five with zero bytes.
  // The literal is split because \x05ab would be taken as one long hex escape.
  std::istringstream text(std::string("\x00\x05" "ab", 4));
  VrmlBinaryReader r(text);
  const std::string s = r.readString();
  EXPECT_EQ(s, std::string("ab\0\0\0", 5));
  EXPECT_TRUE(r.exhausted());
}

// Unlike single values, a multi-value field must not fill up with zeros: a false count could
// demand a huge block. 0x7FFFFFFF is a valid positive count, yet three floats per element already
// exceed the range of a 32-bit int.
TEST(VrmlBinaryTest, BadCountsLeaveTheFieldUnchanged) {
  const struct {
    const char* what;
    std::string bytes;
  } kBad[] = {
      {"negative count", std::string("\xFF\xFF\xFF\xFF", 4)},
      {"count beyond the data", std::string("\x00\x00\x00\x03\x3F\x80\x00\x00", 8)},
      {"huge count", std::string("\x7F\xFF\xFF\xFF", 4)},
      {"no count", std::string("\x00\x00", 2)},
  };
  const float v[3] = {1, 2, 3};
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.what);
    for (bool seekable : {true, false}) {
      std::istringstream plain(c.bytes);
      OneWayBuf oneWay(c.bytes);
      std::istream oneWayStream(&oneWay);
      // The refusal must not depend on knowing the stream's size, so both kinds of stream have to
      // give the same result.
      std::istream& is = seekable ? static_cast<std::istream&>(plain) : oneWayStream;
      VrmlMFVec3f f(1, v);
      EXPECT_FALSE(f.readBinary(is));
      EXPECT_EQ(f.size(), 1);
      EXPECT_EQ(f.element(0)[1], 2);
    }
    // Reading consumes the stream, so each of the three fields gets its own copy of the bytes.
    std::istringstream a(c.bytes), b(c.bytes), d(c.bytes);
    VrmlMFInt32 i(2);
    EXPECT_FALSE(i.readBinary(a));
    EXPECT_EQ(i.size(), 2);
    VrmlMFTime t(2);
    EXPECT_FALSE(t.readBinary(b));
    EXPECT_EQ(t.size(), 2);
    VrmlMFString s("keep");
    EXPECT_FALSE(s.readBinary(d));
    ASSERT_EQ(s.size(), 1);
    EXPECT_STREQ(s.element(0), "keep");
  }
  // Texts announced but missing.
  std::istringstream is(std::string("\x00\x00\x00\x02\x00\x01x", 7));
  // The first text "x" arrives whole and only the second is missing. The field must still hold
  // "keep", so new texts may not replace old ones until the list is complete.
  VrmlMFString s("keep");
  EXPECT_FALSE(s.readBinary(is));
  EXPECT_STREQ(s.element(0), "keep");
}

TEST(VrmlBinaryTest, ReadingIntoASharedFieldLeavesItsSharerAlone) {
  const float v[6] = {1, 2, 3, 4, 5, 6};
  const float w[6] = {7, 8, 9, 10, 11, 12};
  const VrmlMFVec3f original(2, v);
  VrmlMFVec3f reader(original);  // shares the block, same size as what arrives
  std::ostringstream os;
  VrmlMFVec3f(2, w).writeBinary(os);
  std::istringstream is(os.str());
  // The arriving size equals the present one, which invites refilling the block in place. Doing
  // that while it is shared would turn the original into 7 to 12 as well.
  ASSERT_TRUE(reader.readBinary(is));
  EXPECT_TRUE(reader.equals(VrmlMFVec3f(2, w)));
  EXPECT_TRUE(original.equals(VrmlMFVec3f(2, v)));

  // A private block of the same size is refilled where it is.
  const float* before = reader.get();
  std::istringstream again(os.str());
  ASSERT_TRUE(reader.readBinary(again));
  // An equal address shows that the block was reused and not replaced by a new one.
  EXPECT_EQ(reader.get(), before);
}

TEST(VrmlBinaryTest, RoundTripThroughAStreamThatCannotSeek) {
  // Makes 120000 bytes of data after the count, far more than a few small reads. Multiples of 0.5
  // up to 14999.5 are exact in a float, so equality is a fair test.
  std::vector<float> v(30000);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = float(i) * 0.5f;
  const VrmlMFVec3f original(10000, v.data());
  std::ostringstream os;
  original.writeBinary(os);
  OneWayBuf buf(os.str());
  std::istream is(&buf);
  VrmlMFVec3f back;
  ASSERT_TRUE(back.readBinary(is));
  EXPECT_TRUE(back.equals(original));
}

// Writer, fields and reader work on one stream in turn, so none of them may hold back bytes or
// read ahead. The reads must follow the order of the writes.
TEST(VrmlBinaryTest, ConsecutiveValuesShareOneStream) {
  std::stringstream ss;
  VrmlBinaryWriter w(ss);
  w.writeInt32(7);
  VrmlSFString("name").writeBinary(ss);
  VrmlSFTime(2.5).writeBinary(ss);
  w.writeBool(true);
  VrmlBinaryReader r(ss);
  EXPECT_EQ(r.readInt32(), 7);
  EXPECT_EQ(r.readString(), "name");
  EXPECT_EQ(r.readDouble(), 2.5);
  EXPECT_TRUE(r.readBool());
  // Ending exactly at the last byte is not exhaustion; the flag needs a read that asked for more
  // than there was.
  EXPECT_FALSE(r.exhausted());
  EXPECT_EQ(r.remaining(), 0);
}

TEST(VrmlBinaryTest, IeeeBitPatterns) {
  std::ostringstream os;
  VrmlBinaryWriter w(os);
  w.writeFloat(std::numeric_limits<float>::infinity());
  w.writeFloat(std::nanf(""));
  w.writeDouble(-0.0);
  const std::string s = os.str();
  EXPECT_EQ(Bytes(s.begin(), s.begin() + 4), (Bytes{0x7F, 0x80, 0, 0}));
  // The sign of a NaN is not fixed, so it is masked out and the upper seven exponent bits are
  // compared.
  EXPECT_EQ(s[4] & 0x7F, 0x7F);
  EXPECT_EQ(Bytes(s.begin() + 8, s.end()), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
  std::istringstream is(s);
  VrmlBinaryReader r(is);
  EXPECT_TRUE(std::isinf(r.readFloat()));
  EXPECT_TRUE(std::isnan(r.readFloat()));
  const double z = r.readDouble();
  // Minus zero equals zero, so only signbit shows that the sign survived.
  EXPECT_TRUE(z == 0 && std::signbit(z));
}

TEST(VrmlBinaryTest, FormattedTextIsCut) {
  std::ostringstream os;
  VrmlBinaryWriter w(os);
  const std::string longText(2000, 'x');
  // The 2001 formatted characters are cut to 1023, and the length in front must tell the cut size:
  // 1023 is 0x03FF, hence the bytes 03 and FF.
  w.writeFormatted("%s!", longText.c_str());
  const std::string s = os.str();
  ASSERT_EQ(s.size(), 2u + 1023u);
  EXPECT_EQ((unsigned char)s[0], 0x03);
  EXPECT_EQ((unsigned char)s[1], 0xFF);
  std::ostringstream small;
  VrmlBinaryWriter(small).writeFormatted("%d-%s", 12, "ab");
  EXPECT_EQ(small.str(), std::string("\x00\x05" "12-ab", 7));
}

TEST(VrmlBinaryTest, FormattedNumbersIgnoreACommaLocale) {
  // Copied to a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  char probe[16];
  // Proves that plain printf formatting really uses a comma here; without it the test could pass
  // under a locale that changes nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  std::ostringstream os;
  VrmlBinaryWriter(os).writeFormatted("%.2f", 1.5);
  // Restored before the expectations, so that a failure cannot leave the comma locale to later
  // tests.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_STREQ(probe, "1,5") << "the locale is in effect";
  EXPECT_EQ(os.str(), std::string("\x00\x04" "1.50", 6));
}

TEST(VrmlBinaryTest, OverlongTextsAreCutToTheLengthField) {
  // 65535 is the largest value of the two-byte length. The reader finds just as many characters as
  // announced, so it does not run out.
  const std::string big(70000, 'y');
  std::stringstream ss;
  VrmlBinaryWriter(ss).writeString(big.c_str());
  EXPECT_EQ(ss.str().size(), 2u + 65535u);
  VrmlBinaryReader r(ss);
  EXPECT_EQ(r.readString().size(), 65535u);
  EXPECT_FALSE(r.exhausted());
}
TEST(VrmlBinaryTest, EncodingsCutAtEveryLength) {
  // Each MF encoding cut short anywhere reads as a clean refusal that leaves
  // the field alone, through seekable and one-way streams alike.
  const float v[6] = {1, 2, 3, 4, 5, 6};
  const int32_t ints[3] = {1, 2, 3};
  const double times[2] = {1, 2};
  const char* texts[2] = {"abc", "de"};
  std::unique_ptr<VrmlField> fields[] = {
      std::make_unique<VrmlMFVec3f>(2, v), std::make_unique<VrmlMFRotation>(1, v),
      std::make_unique<VrmlMFInt32>(3, ints), std::make_unique<VrmlMFTime>(2, times),
      std::make_unique<VrmlMFString>(2, texts),
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f->typeName());
    const Bytes full = encode(*f);
    // Stops before the full size, as the whole encoding is valid. Cuts below 4 damage the count,
    // later ones the elements: two MFVec3f elements take 4 + 24 bytes, so 28 cuts are tried.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
      SCOPED_TRACE(cut);
      const std::string part(full.begin(), full.begin() + std::ptrdiff_t(cut));
      for (bool seekable : {true, false}) {
        std::istringstream plain(part);
        OneWayBuf oneWay(part);
        std::istream oneWayStream(&oneWay);
        // A value unlike the encoded one, so that a partial read would show.
        const char* keep[1] = {"keep"};
        // Twelve divides evenly by 1, 3 and 4, so one list makes twelve numbers, four vectors or
        // three rotations.
        const std::vector<double> nines(12, 9.0);
        auto target = f->typeCode() == VrmlField::MFSTRING
                          ? stringFieldFromStrings(VrmlField::MFSTRING, 1, keep)
                          : fieldFromDoubles(f->typeCode(), nines.size(), nines.data());
        ASSERT_NE(target, nullptr);
        const std::unique_ptr<VrmlField> before(target->duplicate());
        EXPECT_FALSE(target->readBinary(seekable ? static_cast<std::istream&>(plain) : oneWayStream));
        EXPECT_TRUE(target->equals(*before));
      }
    }
  }
}
}  // namespace
