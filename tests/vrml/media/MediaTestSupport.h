#ifndef LM_TESTS_VRML_MEDIA_MEDIATESTSUPPORT_H
#define LM_TESTS_VRML_MEDIA_MEDIATESTSUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

// Helpers shared by the media reader tests: scratch files, the reference
// tools (ffmpeg, ImageMagick) and in-memory files.
namespace mediatest {

// True when the named program is on the PATH.
bool haveTool(const char* name);

// Runs a shell command with its output discarded; true on exit status 0.
bool run(const std::string& command);

// A fresh scratch directory for this test program (made on first use).
std::string scratchDir();

std::vector<unsigned char> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// An in-memory FILE over a copy of bytes, closed and freed by the holder.
class MemFile {
public:
  explicit MemFile(const std::vector<unsigned char>& bytes);
  MemFile(const unsigned char* data, size_t size);
  ~MemFile();
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  FILE* get() const { return file_; }

private:
  std::vector<unsigned char> bytes_;
  FILE* file_ = nullptr;
};

// Frees a reader's frame table and frames.
void freeFrames(unsigned char** frames, int count);

// Peak signal-to-noise ratio of two equal-sized 8-bit planes, in dB (99 when
// equal).
double psnr(const unsigned char* a, const unsigned char* b, size_t n);

}  // namespace mediatest

#endif
