/*
 * Checks the PNG and JPEG readers against pixels that ImageMagick decodes from freshly generated
 * files, and against small stored fixtures. Both readers fit one function pointer type, so
 * readWith can drive either from bytes in memory and leave the result in an Image. For each Case
 * row, checkAgainstImageMagick makes the file, decodes it both ways and holds the largest sample
 * difference to the row's tolerance. The later tests need no outside tool.
 */
#include "vrml/media/ImageReaders.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

using Bytes = std::vector<unsigned char>;
using Reader = unsigned char* (*)(FILE*, int*, int*, int*);

struct Image {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0, components = 0;
  // Frees the reader's buffer; free accepts the null left by a refused file. An Image goes by
  // pointer or reference, since a copy would free the same buffer again.
  ~Image() { std::free(pixels); }
  // Takes y from the top although rows are stored bottom-up: in an 8 x 6 RGB image, at(0, 0, 0) is
  // index (5 * 8 + 0) * 3 = 120.
  int at(int x, int y, int c) const { return pixels[(size_t(height - 1 - y) * width + x) * components + c]; }
};

void readWith(Reader reader, const Bytes& bytes, Image* image) {
  MemFile f(bytes);
  image->pixels = reader(f.get(), &image->width, &image->height, &image->components);
}

// Compares with ImageMagick's RGBA decode of the same file: grey results
// against the red channel, alpha against alpha. Answers the largest
// difference and fills the count of differing samples.
int compareWithReference(const Image& im, const Bytes& rgba, long* differing) {
  int worst = 0;
  *differing = 0;
  const bool grey = im.components <= 2;
  const bool alpha = im.components == 2 || im.components == 4;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const unsigned char* e = &rgba[(size_t(y) * im.width + x) * 4];
      // Channels that are not compared stay 0, so they add nothing to the count or the maximum.
      int diffs[4] = {im.at(x, y, 0) - e[0], 0, 0, 0};
      if (!grey) {
        diffs[1] = im.at(x, y, 1) - e[1];
        diffs[2] = im.at(x, y, 2) - e[2];
      }
      if (alpha) diffs[3] = im.at(x, y, im.components - 1) - e[3];
      for (int d : diffs) {
        if (d) ++*differing;
        worst = std::max(worst, std::abs(d));
      }
    }
  return worst;
}

struct Case {
  const char* name;
  const char* make;  // convert arguments before the output file
  const char* file;  // output name, with the format prefix when needed
  int components;
  int tolerance;  // largest allowed sample difference
};

void checkAgainstImageMagick(Reader reader, const char* extension, const Case& c) {
  SCOPED_TRACE(c.name);
  const std::string file = scratchDir() + "/" + c.name + "." + extension;
  std::string target = c.file;
  // Keeps the format prefix, so PNG24:@ becomes PNG24: followed by the path. A Case without an @
  // would make replace throw.
  target.replace(target.find('@'), 1, file);
  const std::string raw = scratchDir() + "/" + c.name + ".rgba";
  ASSERT_TRUE(run(std::string("convert ") + c.make + " " + target));
  // Eight-bit RGBA gives four bytes a pixel whatever the file's own type, which the size check and
  // the comparison rely on.
  ASSERT_TRUE(run("convert " + file + " -depth 8 rgba:" + raw));
  const Bytes expected = readFile(raw);
  Image im;
  readWith(reader, readFile(file), &im);
  ASSERT_NE(im.pixels, nullptr);
  EXPECT_EQ(im.components, c.components);
  // Must hold before the comparison, which indexes expected by the reader's width and height.
  ASSERT_EQ(expected.size(), size_t(im.width) * im.height * 4);
  long differing = 0;
  EXPECT_LE(compareWithReference(im, expected, &differing), c.tolerance);
  if (c.tolerance == 0) {
    EXPECT_EQ(differing, 0);
  }
}

// Names become file names and test name suffixes, so they must be unique here and use only
// letters, digits and underscores. A palette is expanded to 3 components, or 4 with transparency;
// an all-grey palette with transparency gives 2. For 16-bit samples, 0x01FF is cut to 1 but rounds
// to 2, hence the tolerance of 1.
const Case kPngCases[] = {
    {"rgb", "rose:", "PNG24:@", 3, 0},
    {"rgba", "rose: -alpha set -channel A -fx 'i/w' +channel", "PNG32:@", 4, 0},
    {"grey", "-size 33x21 gradient: -depth 8", "PNG:@", 1, 0},
    // 16 bits are cut to their high byte, ImageMagick rounds.
    {"grey16", "-size 33x21 gradient:", "PNG:@", 1, 1},
    {"grey_alpha", "-size 33x21 gradient: -depth 8 -alpha set -channel A -fx 'j/h' +channel",
     "-define png:color-type=4 PNG:@", 2, 0},
    {"palette", "rose: -colors 16", "PNG8:@", 3, 0},
    {"palette4_trns",
     "-size 9x8 xc:red -fill blue -draw 'rectangle 0,0 3,3' -fill lime -draw 'point 5,5' -fill yellow "
     "-draw 'point 6,6' -transparent lime",
     "-define png:bit-depth=4 PNG8:@", 4, 0},
    {"grey_palette_trns",
     "-size 8x8 xc:gray40 -fill gray80 -draw 'rectangle 0,0 3,3' -fill gray10 -draw 'rectangle 4,4 7,7' "
     "-transparent gray10",
     "-define png:color-type=3 PNG8:@", 2, 0},
    {"grey_2bit", "-size 19x7 gradient: -depth 2", "-define png:bit-depth=2 -define png:color-type=0 PNG:@", 1, 0},
    {"rgb16", "rose: -depth 16", "PNG48:@", 3, 1},
    {"interlaced", "rose: -interlace PNG", "PNG24:@", 3, 0},
};

class PngAgainstImageMagick : public ::testing::TestWithParam<Case> {};

TEST_P(PngAgainstImageMagick, SamePixels) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  checkAgainstImageMagick(readPngImage, "png", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Png, PngAgainstImageMagick, ::testing::ValuesIn(kPngCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// With 2x2 sampling a coding unit covers 16 x 16 pixels, so 101 x 37 leaves 5 columns and 5 rows
// in the last units.
const Case kJpegCases[] = {
    {"colour", "rose: -quality 90", "@", 3, 2},
    {"grey", "rose: -colorspace Gray -quality 85", "@", 1, 2},
    {"progressive", "logo: -resize 30% -interlace JPEG -quality 75", "@", 3, 2},
    {"odd_size", "logo: -resize 101x37! -sampling-factor 2x2 -quality 60", "@", 3, 2},
    // Print-ready files: the inks come back as RGB, not as an RGBA texture.
    {"cmyk", "rose: -colorspace CMYK -quality 95", "@", 3, 3},
};

class JpegAgainstImageMagick : public ::testing::TestWithParam<Case> {};

TEST_P(JpegAgainstImageMagick, SamePixelsWithinRounding) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  checkAgainstImageMagick(readJpegFile, "jpg", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegAgainstImageMagick, ::testing::ValuesIn(kJpegCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Fixtures committed beside the tests, independent of ImageMagick.
TEST(ImageReaders, SmallFixturesDecode) {
  const struct {
    const char* file;
    Reader reader;
    int width, height, components;
  } kCases[] = {
      {"fuzz-seeds/lm_fuzz_png/rgb.png", readPngImage, 8, 6, 3},
      {"fuzz-seeds/lm_fuzz_png/rgb16.png", readPngImage, 8, 6, 3},
      {"fuzz-seeds/lm_fuzz_png/palette_trns.png", readPngImage, 8, 6, 4},
      {"fuzz-seeds/lm_fuzz_png/interlaced.png", readPngImage, 7, 5, 1},
      {"fuzz-seeds/lm_fuzz_jpeg/colour.jpg", readJpegFile, 16, 12, 3},
      {"fuzz-seeds/lm_fuzz_jpeg/grey.jpg", readJpegFile, 16, 12, 1},
      {"fuzz-seeds/lm_fuzz_jpeg/progressive.jpg", readJpegFile, 17, 9, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    Image im;
    // A missing fixture reads as no bytes, so it shows up as a failed pixels check.
    readWith(c.reader, readFile(std::string(LM_TEST_DATA_DIR) + "/" + c.file), &im);
    ASSERT_NE(im.pixels, nullptr);
    EXPECT_EQ(im.width, c.width);
    EXPECT_EQ(im.height, c.height);
    EXPECT_EQ(im.components, c.components);
  }
}

// The first row in memory is the bottom of the picture.
TEST(ImageReaders, RowsAreBottomUp) {
  Image png;
  readWith(readPngImage, readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_png/rgb.png"), &png);
  ASSERT_NE(png.pixels, nullptr);
  // The fixture is a vertical gradient from red at the top to blue below.
  EXPECT_GT(png.pixels[0 + 2], png.pixels[0]) << "bottom row is blue";
  // Start of the last stored row: for this 8 x 6 file, 5 * 8 * 3 = 120. The factor 3 relies on the
  // fixture being RGB.
  const unsigned char* top = png.pixels + size_t(png.height - 1) * png.width * 3;
  EXPECT_GT(top[0], top[2]) << "top row is red";

  Image jpg;
  readWith(readJpegFile, readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_jpeg/colour.jpg"), &jpg);
  ASSERT_NE(jpg.pixels, nullptr);
  EXPECT_GT(jpg.pixels[2], jpg.pixels[0]);
  const unsigned char* jtop = jpg.pixels + size_t(jpg.height - 1) * jpg.width * 3;
  EXPECT_GT(jtop[0], jtop[2]);
}

// A cut file gives an image (libjpeg fills what is missing and warns) or
// nothing, never a crash; a cut PNG is always refused.
TEST(ImageReaders, TruncatedFilesAreSafe) {
  const Bytes png = readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_png/interlaced.png");
  const Bytes jpg = readFile(std::string(LM_TEST_DATA_DIR) + "/fuzz-seeds/lm_fuzz_jpeg/progressive.jpg");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpg.empty());
  // IEND takes 12 bytes (length, type, checksum), so the longest prefix tried loses one byte of
  // the chunk before it. Adding 12 to n, instead of subtracting it from the size, keeps the
  // unsigned arithmetic from wrapping on a tiny file.
  for (size_t n = 0; n + 12 < png.size(); ++n) {  // the last chunk is IEND
    Image im;
    readWith(readPngImage, Bytes(png.begin(), png.begin() + long(n)), &im);
    EXPECT_EQ(im.pixels, nullptr) << "PNG cut at " << n;
  }
  for (size_t n = 0; n < jpg.size(); ++n) {
    Image im;
    readWith(readJpegFile, Bytes(jpg.begin(), jpg.begin() + long(n)), &im);
    // Either outcome is accepted, but an image that does come back must have the full 17 x 9 size,
    // however little of the data was left.
    if (im.pixels) {
      EXPECT_EQ(im.width, 17);
      EXPECT_EQ(im.height, 9);
    }
  }
}

TEST(ImageReaders, GarbageAndNullGiveNoImage) {
  // 0x5A starts neither format: PNG begins with 0x89, JPEG with 0xFF.
  const Bytes garbage(300, 0x5A);
  for (Reader reader : {readPngImage, readJpegFile}) {
    Image im;
    readWith(reader, garbage, &im);
    EXPECT_EQ(im.pixels, nullptr);
    Image empty;
    readWith(reader, Bytes(), &empty);
    EXPECT_EQ(empty.pixels, nullptr);
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(reader(nullptr, &w, &h, &c), nullptr);
  }
}

}  // namespace
