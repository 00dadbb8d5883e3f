#include "vrml/system/Doc2.h"

#include "vrml/system/DocUrl.h"
#include "vrml/system/System.h"

#include <cstring>
#include <string>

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

void Doc2::dropLocalCopy() {
  if (tempName_) {
    activeSystem->deleteFile(tempName_);
    delete[] tempName_;
    tempName_ = nullptr;
  }
}

void Doc2::assignUrl(const char* url, const Doc2* relative) {
  // Resolve before anything is freed: url or relative may be our own.
  char* resolved = nullptr;
  if (url) {
    const std::string prefix = relative ? docurl::directoryOf(relative->url_) : std::string();
    const std::string text = docurl::resolve(url, relative ? prefix.c_str() : nullptr);
    resolved = activeSystem->duplicateString(text.c_str());
  }
  dropLocalCopy();
  delete[] url_;
  url_ = resolved;
}

const char* Doc2::urlDirectory() const {
  return docurl::answer(directoryAnswer, docurl::directoryOf(url_));
}

const char* Doc2::scheme() const {
  const std::string s = docurl::schemeOf(url_);
  std::memcpy(schemeAnswer, s.c_str(), s.size() + 1);
  return schemeAnswer;
}

const char* Doc2::fragment() const {
  const char* hash = url_ ? std::strrchr(url_, '#') : nullptr;
  return hash ? hash : "";
}

bool Doc2::localFileName(char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  buffer[0] = '\0';
  std::string name;
  if (!docurl::localName(url_, &tempName_, &name)) return false;
  // A cut path would name some other file.
  if (name.size() >= size_t(size)) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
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
