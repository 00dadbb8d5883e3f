/*
 * Gives readers a C file handle for a document named by a URL. assign stores the resolved URL,
 * localFileName turns it into a path, fetching an http document when needed, and fopen opens that
 * path. The docurl functions do the resolving and fetching and record a downloaded copy in
 * tempName_, which assign, fclose and the destructor drop.
 */
#include "vrml/system/Doc.h"

#include "vrml/system/Doc2.h"
#include "vrml/system/DocUrl.h"
#include "vrml/system/System.h"

#include <cstring>

namespace {

char directoryAnswer[docurl::kAnswerSize];
char schemeAnswer[docurl::kSchemeLimit + 1];

// Room for any path the system accepts.
constexpr int kNameSize = 4096;

bool isStandardStream(std::FILE* f) { return f == stdin || f == stdout; }

}  // namespace

// The nullptr_t overload keeps Doc(url) and Doc(url, nullptr) from being ambiguous between the Doc
// and Doc2 pointers.
Doc::Doc(const char* url, std::nullptr_t) { assign(url, false, nullptr); }

Doc::Doc(const char* url, const Doc* relative) {
  assign(url, relative != nullptr, relative ? relative->url() : nullptr);
}

Doc::Doc(const char* url, const Doc2* relative) {
  assign(url, relative != nullptr, relative ? relative->url() : nullptr);
}

Doc::~Doc() {
  if (file_ && !isStandardStream(file_)) std::fclose(file_);
  dropLocalCopy();
  delete[] url_;
}

void Doc::assignUrl(const char* url, const Doc* relative) {
  assign(url, relative != nullptr, relative ? relative->url() : nullptr);
}

void Doc::assignUrl(const char* url, const Doc2* relative) {
  assign(url, relative != nullptr, relative ? relative->url() : nullptr);
}

void Doc::assign(const char* url, bool hasBase, const char* baseUrl) {
  // Resolve before anything is freed: url or the base may be our own.
  char* resolved = docurl::resolvedCopy(url, hasBase, baseUrl);
  dropLocalCopy();
  delete[] url_;
  url_ = resolved;
}

void Doc::dropLocalCopy() { docurl::dropLocalCopy(&tempName_); }

const char* Doc::urlDirectory() const {
  return docurl::answer(directoryAnswer, docurl::directoryOf(url_));
}

const char* Doc::scheme() const { return docurl::schemeInto(schemeAnswer, url_); }

bool Doc::localFileName(char* buffer, int size) {
  return docurl::localNameInto(url_, &tempName_, buffer, size);
}

std::FILE* Doc::fopen(const char* mode) {
  if (file_) {
    activeSystem->reportError("Doc::fopen: %s is already open.\n", url_ ? url_ : "");
    // Opening anew must not leak the first handle.
    if (!isStandardStream(file_)) std::fclose(file_);
    file_ = nullptr;
  }
  if (!mode) return nullptr;
  char name[kNameSize];
  // file_ is null by now, so a document without a local file answers null.
  if (!localFileName(name, int(sizeof name))) return file_;
  // With "-", "rb" gives stdin and "wb" or "ab" gives stdout; a mode starting with another letter
  // goes to std::fopen with "-" as an ordinary file name.
  if (std::strcmp(name, "-") == 0 && (mode[0] == 'r' || mode[0] == 'w' || mode[0] == 'a'))
    file_ = mode[0] == 'r' ? stdin : stdout;
  else
    file_ = std::fopen(name, mode);
  return file_;
}

void Doc::fclose() {
  if (file_ && !isStandardStream(file_)) std::fclose(file_);
  file_ = nullptr;
  // Resets tempName_ as well, so the next localFileName or fopen of an http document downloads it
  // again.
  dropLocalCopy();
}
