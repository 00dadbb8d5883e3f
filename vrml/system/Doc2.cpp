#include "vrml/system/Doc2.h"

#include "vrml/system/DocUrl.h"

#include <cstring>

namespace {

char directoryAnswer[docurl::kAnswerSize];
char schemeAnswer[docurl::kSchemeLimit + 1];
char localNameAnswer[docurl::kAnswerSize];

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
  if (doc.localFileName(buffer, int(sizeof buffer)))
    open(buffer, std::ios::in);
  else
    setstate(std::ios::failbit);
}
