/*
 * Checks how TextureImage picks a reader from a URL's ending, resolves the URL against a document,
 * loads still and moving images, and reports failures. The tests that load run in a fixture which
 * puts a capturing System in place of the global activeSystem and copies committed files into a
 * scratch folder, often under a name of another kind. A test then loads by relative URL and looks
 * at both the image's state and the captured messages. Those messages pile up, so a test that
 * counts them clears the list between loads.
 */
#include "vrml/media/TextureImage.h"

#include "vrml/fields/VrmlMFString.h"
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

// Collects the loader's error messages instead of printing them.
class CapturingSystem : public System {
public:
  // Formats the message at once, since the arguments are gone after the call, and keeps the
  // finished text for exact comparison.
  void reportError(const char* format, ...) override {
    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    vformat(buffer, sizeof buffer, format, args);
    va_end(args);
    errors.push_back(buffer);
  }
  std::vector<std::string> errors;
};

class TextureImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The loader reports through this global. The former value must come back in TearDown, as
    // capture_ dies with the fixture and the pointer would dangle.
    saved_ = activeSystem;
    activeSystem = &capture_;
    dir_ = scratchDir() + "/textures";
    run("mkdir -p " + dir_);
  }
  void TearDown() override { activeSystem = saved_; }

  // Copies a committed fixture into the scratch folder under name.
  std::string place(const char* fixture, const char* name) {
    const std::string to = dir_ + "/" + name;
    writeFile(to, readFile(std::string(LM_TEST_DATA_DIR) + "/" + fixture));
    return to;
  }

  CapturingSystem capture_;
  System* saved_ = nullptr;
  std::string dir_;
};

TEST(TextureImageKind, ChosenByTheTextAfterTheLastDot) {
  const struct {
    const char* url;
    TextureImage::Kind kind;
  } kCases[] = {
      {"a.gif", TextureImage::kGif},      {"a.GIF", TextureImage::kGif},      {"a.Gif", TextureImage::kUnknown},
      {"x/a.jpg", TextureImage::kJpeg},   {"a.JPG", TextureImage::kJpeg},     {"a.jpeg", TextureImage::kJpeg},
      {"a.JPEG", TextureImage::kJpeg},    {"m.mpg", TextureImage::kMpeg},     {"m.MPEG", TextureImage::kMpeg},
      {"m.mpeg", TextureImage::kMpeg},    {"m.MPG", TextureImage::kMpeg},     {"p.png", TextureImage::kPng},
      {"p.PNG", TextureImage::kPng},      {"a.tar.gz", TextureImage::kUnknown}, {"noextension", TextureImage::kUnknown},
      {"a.png ", TextureImage::kUnknown}, {"http://h.com/tex", TextureImage::kUnknown}, {"", TextureImage::kUnknown},
      {nullptr, TextureImage::kUnknown},
  };
  for (const auto& c : kCases) EXPECT_EQ(TextureImage::imageKind(c.url), c.kind) << (c.url ? c.url : "(null)");
}

// No URL counts as success without a message, unlike a URL that cannot be loaded.
TEST_F(TextureImageTest, NullUrlIsAnEmptyImage) {
  TextureImage image;
  EXPECT_TRUE(image.loadUrl(nullptr));
  EXPECT_EQ(image.pixels(), nullptr);
  EXPECT_EQ(image.width(), 0);
  EXPECT_EQ(image.frameCount(), 0);
  EXPECT_EQ(image.url(), nullptr);
  EXPECT_EQ(image.frame(0), nullptr);
  EXPECT_TRUE(capture_.errors.empty());
}

TEST_F(TextureImageTest, LoadsEachKindRelativeToADocument) {
  place("fuzz-seeds/lm_fuzz_png/rgb.png", "rgb.png");
  place("fuzz-seeds/lm_fuzz_jpeg/grey.jpg", "grey.jpeg");
  place("fuzz-seeds/lm_fuzz_gif/anim.gif", "anim.GIF");
  place("fuzz-seeds/lm_fuzz_mpeg/ipb.m1v", "movie.mpg");
  const struct {
    const char* name;
    // A frame count of 0 marks a still image: it has pixels but no frame list, so even frame(0) is
    // null.
    int width, height, components, frames;
  } kCases[] = {
      {"rgb.png", 8, 6, 3, 0},
      {"grey.jpeg", 16, 12, 1, 0},
      {"anim.GIF", 6, 6, 3, 2},
      {"movie.mpg", 32, 32, 3, 9},
  };
  // No world.wrl is put in the folder; its path serves only to resolve the relative names.
  Doc world((dir_ + "/world.wrl").c_str());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TextureImage image(c.name, &world);
    ASSERT_NE(image.pixels(), nullptr);
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    EXPECT_EQ(image.components(), c.components);
    EXPECT_EQ(image.frameCount(), c.frames);
    EXPECT_STREQ(image.url(), (dir_ + "/" + c.name).c_str());
    if (c.frames) {
      // The pixels of a moving image are its first frame, not a separate picture.
      EXPECT_EQ(image.frame(0), image.pixels());
      EXPECT_NE(image.frame(c.frames - 1), nullptr);
    }
    // One past the last frame, which for a still image is frame 0.
    EXPECT_EQ(image.frame(c.frames), nullptr);
    EXPECT_EQ(image.frame(-1), nullptr);
  }
  EXPECT_TRUE(capture_.errors.empty());
}

TEST_F(TextureImageTest, ThreeFrameGif) {
  const std::string gif = dir_ + "/three.gif";
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  // Given several pictures, convert writes them as the frames of one animated GIF.
  ASSERT_TRUE(run("convert -size 4x4 xc:red xc:green xc:blue " + gif));
  TextureImage image(gif.c_str());
  EXPECT_EQ(image.frameCount(), 3);
  EXPECT_NE(image.frame(2), nullptr);
  EXPECT_EQ(image.frame(3), nullptr);
}

TEST_F(TextureImageTest, FailuresAreReportedAndLeaveTheImageEmpty) {
  place("fuzz-seeds/lm_fuzz_png/rgb.png", "notreally.jpg");  // a PNG under a JPEG name
  place("fuzz-seeds/lm_fuzz_png/rgb.png", "image.bmp");
  Doc2 world((dir_ + "/world.wrl").c_str());
  TextureImage image;
  // The same image object is used for all the failures, so each load also starts from what the one
  // before left.
  EXPECT_FALSE(image.loadUrl("missing.png", &world));
  EXPECT_TRUE(capture_.errors.empty()) << "a file that cannot be opened is not reported";

  EXPECT_FALSE(image.loadUrl("notreally.jpg", &world));
  ASSERT_EQ(capture_.errors.size(), 1u);
  EXPECT_EQ(capture_.errors[0], "Error reading image file \"" + dir_ + "/notreally.jpgnotreally.jpg\"\n");
  EXPECT_EQ(image.pixels(), nullptr);
  EXPECT_EQ(image.width(), 0);

  capture_.errors.clear();
  EXPECT_FALSE(image.loadUrl("image.bmp", &world));
  // An unknown ending gives two messages: first that the format is not recognized, then the
  // general one that the file could not be read.
  ASSERT_EQ(capture_.errors.size(), 2u);
  EXPECT_EQ(capture_.errors[0], "Error: unrecognized image file format (image.bmp).\n");
  EXPECT_EQ(capture_.errors[1], "Error reading image file \"" + dir_ + "/image.bmpimage.bmp\"\n");

  // With a Doc as relative document its own URL comes first.
  capture_.errors.clear();
  Doc worldDoc((dir_ + "/world.wrl").c_str());
  EXPECT_FALSE(image.loadUrl("notreally.jpg", &worldDoc));
  ASSERT_EQ(capture_.errors.size(), 1u);
  EXPECT_EQ(capture_.errors[0], "Error reading image file \"" + dir_ + "/world.wrlnotreally.jpg\"\n");
}

TEST_F(TextureImageTest, FirstUsableUrlWins) {
  place("fuzz-seeds/lm_fuzz_jpeg/colour.jpg", "good.jpg");
  Doc2 world((dir_ + "/world.wrl").c_str());
  char missing[] = "missing.png";
  char good[] = "good.jpg";
  // The null entry and the missing file are both passed over, and the third URL is loaded.
  char* urls[] = {nullptr, missing, good};
  TextureImage image;
  EXPECT_TRUE(image.loadFirstUsable(3, urls, &world));
  EXPECT_EQ(image.width(), 16);
  EXPECT_EQ(image.components(), 3);

  const char* list[] = {"missing.png", "good.jpg"};
  // The same search through the overload that takes a field's value instead of a count and an
  // array.
  VrmlMFString mf(2, list);
  TextureImage fromField;
  EXPECT_TRUE(fromField.loadFirstUsable(mf, &world));
  EXPECT_EQ(fromField.height(), 12);

  Doc worldDoc((dir_ + "/world.wrl").c_str());
  TextureImage fromDoc;
  EXPECT_TRUE(fromDoc.loadFirstUsable(3, urls, &worldDoc));

  // The image still holds good.jpg here, 16 pixels wide. When no URL in the list works, the old
  // picture and its URL must go too.
  char* bad[] = {missing, missing};
  EXPECT_FALSE(image.loadFirstUsable(2, bad, &world));
  EXPECT_EQ(image.pixels(), nullptr);
  EXPECT_EQ(image.width(), 0);
  EXPECT_EQ(image.url(), nullptr);
  // An empty list is a failure, whereas a null URL given to loadUrl is a success.
  EXPECT_FALSE(image.loadFirstUsable(0, nullptr, &world));
}

}  // namespace
