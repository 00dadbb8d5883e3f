#include "vrml/system/DocUrl.h"

#include "vrml/system/System.h"
#include "vrml/system/UrlEscapes.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace docurl {

namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool isDrivePath(const char* u) { return u[0] && u[1] == ':' && u[2] == '/'; }

}  // namespace

size_t schemeLetters(const char* u) {
  if (!u || isDrivePath(u)) return 0;
  size_t n = 0;
  while (isLetter(u[n])) ++n;
  return n > 0 && u[n] == ':' ? n : 0;
}

std::string resolve(const char* u, const char* prefix) {
  // Worlds written on other systems name files with backslashes.
  std::string text(u ? u : "");
  for (char& c : text)
    if (c == '\\') c = '/';
  const size_t letters = schemeLetters(text.c_str());
  const char* rest = text.c_str() + (letters ? letters + 1 : 0);
  const bool absolute = rest[0] == '/' || (rest[0] && rest[1] == ':');
  if (text.size() >= 3 && text[0] == '.' && text[1] == '/') text.erase(0, 2);
  if (prefix && schemeOf(prefix) == "http") {
    // A world fetched from a server names what that server holds: "/x" is
    // the server's root and "//host/x" another server, and no name in it
    // reaches a local file (file:, a drive path, "-" for the standard
    // input): those stay names on the server.
    const std::string scheme = letters ? schemeOf(text.c_str()) : std::string();
    if (letters && scheme != "file") return text;
    if (!letters && text.compare(0, 2, "//") == 0) return "http:" + text;
    if (!letters && !text.empty() && text[0] == '/') {
      const std::string base(prefix);
      const size_t authority = base.find("//");
      const size_t path = authority == std::string::npos ? authority : base.find('/', authority + 2);
      return base.substr(0, path) + text;
    }
    return prefix + text;
  }
  if (prefix && !absolute) return prefix + text;
  return text;
}

std::string directoryOf(const char* url) {
  if (!url) return std::string();
  const char* slash = std::strrchr(url, '/');
  return slash ? std::string(url, size_t(slash - url) + 1) : std::string();
}

std::string schemeOf(const char* url) {
  const size_t letters = schemeLetters(url);
  if (letters == 0 || letters > kSchemeLimit + 1) return "file";
  std::string scheme(url, letters < kSchemeLimit ? letters : kSchemeLimit);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

bool localName(const char* url, char** tempName, std::string* name) {
  name->clear();
  if (!url) return false;
  std::string text(url);
  const size_t hash = text.rfind('#');
  if (hash != std::string::npos) text.erase(hash);

  const std::string scheme = schemeOf(url);
  const size_t letters = schemeLetters(text.c_str());
  // An over-long scheme is not taken for one: the text is a file name.
  const size_t skip = letters && letters <= kSchemeLimit + 1 ? letters + 1 : 0;
  if (scheme == "http") {
    if (!*tempName) {
      char* fetched = activeSystem->downloadUrl(text.c_str());
      *tempName = fetched ? fetched : activeSystem->duplicateString("");
    }
    *name = *tempName;
  } else if (scheme == "file") {
    *name = text.substr(skip);
    // "my%20wood.png" names the file "my wood.png", unless a file is named
    // just as written.
    std::string plain;
    if (!exists(*name) && decodeEscapes(*name, plain) && exists(plain)) *name = plain;
  } else {
    return false;
  }
  // file://C:/dir names the drive path C:/dir.
  if (name->size() > 4 && (*name)[0] == '/' && (*name)[1] == '/' && (*name)[3] == ':')
    name->erase(0, 2);
  return !name->empty();
}

char* resolvedCopy(const char* url, bool hasBase, const char* baseUrl) {
  if (!url) return nullptr;
  const std::string prefix = directoryOf(baseUrl);
  return activeSystem->duplicateString(resolve(url, hasBase ? prefix.c_str() : nullptr).c_str());
}

bool localNameInto(const char* url, char** tempName, char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  buffer[0] = '\0';
  std::string name;
  if (!localName(url, tempName, &name)) return false;
  // A cut path would name some other file.
  if (name.size() >= size_t(size)) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
}

void dropLocalCopy(char** tempName) {
  if (!*tempName) return;
  activeSystem->deleteFile(*tempName);
  delete[] *tempName;
  *tempName = nullptr;
}

const char* schemeInto(char* buffer, const char* url) {
  const std::string s = schemeOf(url);
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return buffer;
}

const char* answer(char* buffer, const std::string& text) {
  const size_t n = text.size() < kAnswerSize - 1 ? text.size() : kAnswerSize - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace docurl
