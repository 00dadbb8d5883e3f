#include "vrml/system/Doc2.h"

#include "vrml/system/DocUrl.h"
#include "vrml/system/System.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <zlib.h>

namespace {

char directoryAnswer[docurl::kAnswerSize];
char schemeAnswer[docurl::kSchemeLimit + 1];
char localNameAnswer[docurl::kAnswerSize];

constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// A world that inflates past this is refused: a few kilobytes of gzip
// data can stand for gigabytes of blanks.
constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t(1) << 30;

// The decompressed text of a gzip file.
class InflatingBuffer : public std::streambuf {
public:
  explicit InflatingBuffer(const char* path) : path_(path), file_(gzopen(path, "rb")) {
    if (file_) gzbuffer(file_, kBlockBytes);
  }
  ~InflatingBuffer() override {
    if (file_) gzclose(file_);
  }
  bool isOpen() const noexcept { return file_ != nullptr; }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!file_ || ended_) return traits_type::eof();
    const int n = gzread(file_, block_, kBlockBytes);
    if (n <= 0) {
      ended_ = true;
      // At the true end of the data the library reports no error.
      int error = Z_OK;
      const char* why = gzerror(file_, &error);
      if (error != Z_OK)
        activeSystem->reportError("%s: damaged compressed data (%s)\n", path_.c_str(), why ? why : "read error");
      return traits_type::eof();
    }
    char* start = block_;
    if (total_ == 0 && n >= 3 && std::memcmp(block_, kByteOrderMark, 3) == 0) start += 3;
    total_ += std::uint64_t(n);
    if (total_ > kMaxInflatedBytes) {
      ended_ = true;
      activeSystem->reportError("%s: compressed text longer than 1 GiB, not read further\n", path_.c_str());
      return traits_type::eof();
    }
    setg(start, start, block_ + n);
    if (start == egptr()) return underflow();
    return traits_type::to_int_type(*gptr());
  }

private:
  static constexpr int kBlockBytes = 64 * 1024;
  std::string path_;
  gzFile file_;
  bool ended_ = false;
  std::uint64_t total_ = 0;
  char block_[kBlockBytes];
};

}  // namespace

Doc2::Doc2(const char* url, const Doc2* relative) {
  if (url) assignUrl(url, relative);
}

Doc2::Doc2(const Doc2& other) { assignUrl(other.url_, nullptr); }

Doc2& Doc2::operator=(const Doc2& other) {
  if (this != &other) assignUrl(other.url_, nullptr);
  return *this;
}

Doc2::~Doc2() {
  dropLocalCopy();
  delete[] url_;
}

void Doc2::dropLocalCopy() { docurl::dropLocalCopy(&tempName_); }

void Doc2::assignUrl(const char* url, const Doc2* relative) {
  // Resolve before anything is freed: url or relative may be our own.
  char* resolved = docurl::resolvedCopy(url, relative != nullptr, relative ? relative->url_ : nullptr);
  dropLocalCopy();
  delete[] url_;
  url_ = resolved;
}

const char* Doc2::urlDirectory() const {
  return docurl::answer(directoryAnswer, docurl::directoryOf(url_));
}

const char* Doc2::scheme() const { return docurl::schemeInto(schemeAnswer, url_); }

const char* Doc2::fragment() const {
  const char* hash = url_ ? std::strrchr(url_, '#') : nullptr;
  return hash ? hash : "";
}

bool Doc2::localFileName(char* buffer, int size) {
  return docurl::localNameInto(url_, &tempName_, buffer, size);
}

const char* Doc2::localFileName() {
  return localFileName(localNameAnswer, int(sizeof localNameAnswer)) ? localNameAnswer : nullptr;
}

Doc2InputStream::Doc2InputStream(Doc2& doc) {
  // Room for any path the system accepts.
  char buffer[4096];
  if (!doc.localFileName(buffer, int(sizeof buffer))) {
    setstate(std::ios::failbit);
    return;
  }
  open(buffer, std::ios::in | std::ios::binary);
  if (!is_open()) return;
  // The first bytes tell gzip data (1F 8B) and a byte-order mark apart
  // from text.
  std::filebuf* file = std::ifstream::rdbuf();
  unsigned char head[3] = {0, 0, 0};
  const std::streamsize got = file->sgetn(reinterpret_cast<char*>(head), 3);
  if (got >= 2 && head[0] == 0x1F && head[1] == 0x8B) {
    auto inflating = std::make_unique<InflatingBuffer>(buffer);
    if (!inflating->isOpen()) {
      setstate(std::ios::failbit);
      return;
    }
    inflated_ = std::move(inflating);
    std::istream::rdbuf(inflated_.get());
    return;
  }
  const bool mark = got == 3 && std::memcmp(head, kByteOrderMark, 3) == 0;
  file->pubseekpos(mark ? 3 : 0, std::ios::in);
}

// The stream must stop using the inflating buffer before it goes.
Doc2InputStream::~Doc2InputStream() {
  if (inflated_) std::istream::rdbuf(std::ifstream::rdbuf());
}
