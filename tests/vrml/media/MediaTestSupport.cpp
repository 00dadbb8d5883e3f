/*
 * Runs shell tools quietly, keeps one scratch directory per process, moves whole files in and out
 * of memory, and wraps bytes as a FILE. Failure comes back as false, an empty vector or a null
 * stream, so callers check results.
 */
#include "MediaTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace mediatest {

bool haveTool(const char* name) {
  return run(std::string("command -v ") + name);
}

bool run(const std::string& command) {
  // The parentheses make the redirection cover the whole command, not just its last part.
  const std::string quiet = "(" + command + ") >/dev/null 2>&1";
  return std::system(quiet.c_str()) == 0;
}

std::string scratchDir() {
  static std::string dir;
  if (dir.empty()) {
    // mkdtemp fills in the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/lm_media_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    dir = made ? made : "/tmp";
    // Removed at exit unless kept for a look at what the tools made.
    if (made && !std::getenv("LM_KEEP_SCRATCH")) std::atexit([] { run("rm -rf '" + dir + "'"); });
  }
  return dir;
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

MemFile::MemFile(const std::vector<unsigned char>& bytes) : MemFile(bytes.data(), bytes.size()) {}

// fmemopen works on bytes_ in place, so the copy must outlive the stream; the destructor body
// closes the file before the members go.
MemFile::MemFile(const unsigned char* data, size_t size) : bytes_(data, data + size) {
  // fmemopen refuses a zero-sized buffer; an empty file is one byte hidden
  // behind a read position at its end.
  if (bytes_.empty()) {
    bytes_.push_back(0);
    file_ = fmemopen(bytes_.data(), 1, "rb");
    if (file_) std::fgetc(file_);
    return;
  }
  file_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
}

MemFile::~MemFile() {
  if (file_) std::fclose(file_);
}

void freeFrames(unsigned char** frames, int count) {
  if (!frames) return;
  for (int i = 0; i < count; ++i) std::free(frames[i]);
  std::free(frames);
}

double psnr(const unsigned char* a, const unsigned char* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  // Equal data would divide by zero below, and n = 0 ends here too. For scale, a difference of 1
  // in each sample gives about 48.1 dB.
  if (sum == 0) return 99.0;
  const double mse = sum / double(n);
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace mediatest
