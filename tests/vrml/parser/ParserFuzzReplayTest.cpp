// Runs a fuzz entry over its kept inputs (seeds and the inputs that once
// failed) in every test run. The entry aborts on a broken invariant.
// LM_FUZZ_TARGET names the fuzz target whose inputs are replayed, from
// data/fuzz-seeds/ beside the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FuzzReplay, KeptInputs) {
  const std::filesystem::path dir =
      std::filesystem::path(LM_TEST_DATA_DIR) / "fuzz-seeds" / LM_FUZZ_TARGET;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
