// Streams made by ffmpeg decode to planes close to ffmpeg's own decode.

#include "vrml/media/MpegDecoder.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

// One decoded picture as three planes, rows packed without the decoder's padding, so that each
// plane compares byte for byte with a plane of ffmpeg's raw yuv420p output.
struct Planes {
  std::vector<unsigned char> y, cb, cr;
};

// Decodes every delivered picture, cropped to the displayed size.
std::vector<Planes> decodeAll(const std::string& path, int* width, int* height) {
  std::vector<Planes> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  // On failure the list is empty and width and height stay as the caller set them. The test starts
  // them at 0, so its check on ySize then fails.
  if (!f) return out;
  MpegDecoder* d = mpeg_decoder_create(0, f);
  if (!d) {
    std::fclose(f);
    return out;
  }
  const int w = d->horizontalSize, h = d->verticalSize;
  // Picture rows in the decoder span whole 16-pixel macroblocks, so they can be longer than the
  // displayed width. In the odd_size case, 100 pixels need 7 macroblocks: the stride is 112 and
  // only the first 100 bytes of a row are copied.
  const int stride = d->mbWidth * 16;
  *width = w;
  *height = h;
  while (mpeg_next_picture(d)) {
    Planes p;
    const MpegPicture* c = d->current;
    for (int r = 0; r < h; ++r) p.y.insert(p.y.end(), c->luminance + r * stride, c->luminance + r * stride + w);
    // Chroma has half the size in both directions, and half the stride: a 176x144 picture gives 72
    // rows of 88 bytes.
    for (int r = 0; r < h / 2; ++r) {
      p.cb.insert(p.cb.end(), c->cb + r * stride / 2, c->cb + r * stride / 2 + w / 2);
      p.cr.insert(p.cr.end(), c->cr + r * stride / 2, c->cr + r * stride / 2 + w / 2);
    }
    out.push_back(std::move(p));
  }
  // The decoder was given f when it was created, so it goes before the file is closed.
  mpeg_decoder_destroy(d);
  std::fclose(f);
  return out;
}

struct Case {
  const char* name;
  const char* source;   // lavfi graph
  const char* options;  // encoder options
  double floor;         // PSNR floor in dB for every plane of every frame
};

// The streams made only of intra pictures must reach 45 dB, as no error can pass from one picture
// to the next. The others get 35 dB, because small rounding differences add up along a chain of
// predicted pictures until the next intra picture.
const Case kCases[] = {
    {"intra", "testsrc=size=176x144:rate=25", "-g 1 -qscale:v 2", 45},
    {"intra_fine", "testsrc=size=160x120:rate=25", "-g 1 -qscale:v 1", 45},
    {"predicted", "testsrc=size=176x144:rate=25", "-g 12 -bf 0 -b:v 400k", 35},
    {"bidirectional", "testsrc=size=176x144:rate=25", "-g 12 -bf 2 -b:v 400k", 35},
    {"large_motion", "testsrc2=size=320x240:rate=25,scroll=h=0.06:v=0.04", "-g 15 -bf 2 -b:v 2000k -me_range 96",
     35},
    {"matrices", "testsrc=size=176x144:rate=25",
     "-g 6 -bf 1 -qscale:v 3 "
     "-intra_matrix 8,16,16,18,18,18,20,20,20,20,22,22,22,22,22,24,24,24,24,24,24,26,26,26,26,26,26,26,28,28,28,"
     "28,28,28,28,28,30,30,30,30,30,30,30,32,32,32,32,32,32,34,34,34,34,34,36,36,36,36,38,38,38,40,40,42 "
     "-inter_matrix 16,17,18,19,20,21,22,23,17,18,19,20,21,22,23,24,18,19,20,21,22,23,24,25,19,20,21,22,23,24,"
     "26,27,20,21,22,23,25,26,27,28,21,22,23,24,26,27,28,30,22,23,24,26,27,28,30,31,23,24,25,27,28,30,31,33",
     35},
    {"odd_size", "testsrc=size=100x60:rate=25", "-g 8 -bf 2 -b:v 300k", 35},
    // A still picture: predicted pictures made almost only of skipped
    // macroblocks, in P and in B pictures.
    {"skipped", "smptebars=size=176x144:rate=25", "-g 12 -bf 2 -b:v 300k", 35},
    {"full_pel_search", "testsrc2=size=160x128:rate=25,scroll=h=0.02", "-g 10 -bf 1 -b:v 600k -me_method zero", 35},
};

class MpegReference : public ::testing::TestWithParam<Case> {};

TEST_P(MpegReference, PlanesMatchTheReferenceDecode) {
  if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const Case& c = GetParam();
  const std::string dir = scratchDir();
  const std::string stream = dir + "/" + c.name + ".m1v";
  const std::string ref = dir + "/" + c.name + ".yuv";
  // At 25 frames a second, 1.2 seconds make 30 pictures. The source graph stands in single quotes
  // for the shell, while the options are left bare so that they split into separate arguments.
  ASSERT_TRUE(run(std::string("ffmpeg -y -f lavfi -i '") + c.source + "' -t 1.2 -c:v mpeg1video " + c.options +
                  " -f mpeg1video " + stream));
  // Passthrough keeps ffmpeg from repeating or dropping frames to hold a steady rate, which would
  // upset the frame count below.
  ASSERT_TRUE(run("ffmpeg -y -idct int -i " + stream + " -fps_mode passthrough -f rawvideo -pix_fmt yuv420p " + ref));

  int w = 0, h = 0;
  const std::vector<Planes> got = decodeAll(stream, &w, &h);
  const std::vector<unsigned char> expected = readFile(ref);
  // A yuv420p frame is the Y plane, then Cb, then Cr, each chroma plane a quarter of Y: for
  // 176x144 that is 25344 + 2 * 6336 = 38016 bytes. The check on ySize also guards the division
  // that follows.
  const size_t ySize = size_t(w) * h, cSize = ySize / 4;
  ASSERT_GT(ySize, 0u);
  const size_t refFrames = expected.size() / (ySize + 2 * cSize);
  ASSERT_GT(refFrames, 0u);
  // The first reference picture comes out twice: once when it is decoded
  // and once when the next reference picture arrives.
  ASSERT_EQ(got.size(), refFrames + 1);
  // Only for the report; since it starts at 99, identical planes print as at most 99 dB.
  double worst = 99;
  for (size_t i = 0; i < refFrames; ++i) {
    const unsigned char* e = expected.data() + i * (ySize + 2 * cSize);
    // Skips the extra first delivery: reference frame 0 is compared with got[1].
    const Planes& p = got[i + 1];
    const double py = psnr(p.y.data(), e, ySize);
    const double pb = psnr(p.cb.data(), e + ySize, cSize);
    const double pr = psnr(p.cr.data(), e + ySize + cSize, cSize);
    worst = std::min(worst, std::min(py, std::min(pb, pr)));
    EXPECT_GE(py, c.floor) << "frame " << i << " Y";
    EXPECT_GE(pb, c.floor) << "frame " << i << " Cb";
    EXPECT_GE(pr, c.floor) << "frame " << i << " Cr";
  }
  RecordProperty("worst_psnr", std::to_string(worst));
  std::printf("%s: %zu frames, worst plane PSNR %.2f dB\n", c.name, refFrames, worst);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, MpegReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
