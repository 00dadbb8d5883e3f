// Inputs that once crashed or exhausted a reader (most found by fuzzing),
// kept in data/regress and replayed here. Each must give a clean answer.

#include "vrml/media/GifReader.h"
#include "vrml/media/ImageReaders.h"
#include "vrml/media/MpegDecoder.h"

#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace mediatest;

namespace {

// Full paths in whatever order the folder gives them. Names with a leading dot are left out, which
// also drops the "." and ".." entries. A folder that cannot be opened gives an empty list, which
// the test rejects, so it cannot pass by replaying nothing.
std::vector<std::string> regressionFiles() {
  std::vector<std::string> names;
  const std::string dir = std::string(LM_TEST_DATA_DIR) + "/regress";
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return names;
}

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

TEST(RegressionInputs, EveryKeptInputIsHandledCleanly) {
  const std::vector<std::string> files = regressionFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    MemFile f(readFile(path));
    int w = 0, h = 0, comps = 0, count = 0;
    unsigned char** frames = nullptr;
    unsigned char* p = nullptr;
    if (endsWith(path, ".gif")) {
      p = readGifFile(f.get(), &w, &h, &comps, &count, &frames);
    } else if (endsWith(path, ".m1v")) {
      p = mpeg_read_frames(f.get(), &w, &h, &comps, &count, &frames);
    } else if (endsWith(path, ".png")) {
      p = readPngImage(f.get(), &w, &h, &comps);
      // The still readers give no frame count, so a picture counts as one to share the checks
      // below.
      count = p ? 1 : 0;
    } else if (endsWith(path, ".jpg")) {
      p = readJpegFile(f.get(), &w, &h, &comps);
      count = p ? 1 : 0;
    } else {
      ADD_FAILURE() << "unknown kind";
      continue;
    }
    // Either outcome is accepted, a plausible image or a refusal, but a refusal must not leave a
    // frame list behind.
    if (p) {
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
      EXPECT_GE(comps, 1);
      EXPECT_LE(comps, 4);
      EXPECT_GE(count, 1);
    } else {
      EXPECT_EQ(frames, nullptr);
    }
    if (frames) {
      // Either the frame list is released or the single block, never both.
      freeFrames(frames, count);
    } else {
      std::free(p);
    }
  }
}

}  // namespace
