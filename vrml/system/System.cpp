#include "vrml/system/System.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/protocol/http.h>
#include <wx/stream.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <memory>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

System baseSystem;

// The last informational message, so a repeated one is shown once.
char lastInfo[System::kBufferSize] = "";
// parseHostPort's answer.
char hostBuffer[System::kBufferSize] = "";

char* copyOf(const char* text, size_t length) {
  char* copy = new char[length + 1];
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* copyOf(const std::string& text) { return copyOf(text.data(), text.size()); }

// Connects fd to addr, waiting at most `seconds`; the socket is left blocking.
bool connectWithin(int fd, const sockaddr_in& addr, int seconds) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  int rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (rc < 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    do {
      rc = poll(&p, 1, seconds * 1000);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) return false;
    rc = 0;
  }
  if (rc < 0) return false;
  return fcntl(fd, F_SETFL, flags) == 0;
}

// The IPv4 address of a host name, or false.
bool lookUpName(const char* name, in_addr* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
  *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// The world file's directory and bare name, for %d and %f. A "file:" scheme
// and the empty authority after it are skipped; backslashes count as
// separators and come out as '/'.
void splitWorldUrl(const char* url, std::string* directory, std::string* name) {
  *directory = ".";
  name->clear();
  if (!url) return;
  std::string path(url);
  if (path.size() >= 5 && strncasecmp(path.c_str(), "file:", 5) == 0) path.erase(0, 5);
  // "//C:/dir" is a drive path and "///dir" an absolute one.
  if (path.size() > 3 && path[0] == '/' && path[1] == '/' && (path[2] == '/' || path[3] == ':'))
    path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash != std::string::npos) {
    *directory = path.substr(0, slash);
    // The root keeps its separator; only trailing ones go.
    while (directory->size() > 1 && directory->back() == '/') directory->pop_back();
    if (directory->empty()) *directory = "/";
  }
  // A world without a directory lies in the current one; an empty %d would
  // turn "%d/%f.wrl" into a name in the root directory.
  if (directory->empty()) *directory = ".";
  const size_t dot = file.rfind('.');
  *name = dot == std::string::npos ? file : file.substr(0, dot);
}

void appendTwoDigits(std::string* out, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  *out += text;
}

// Expands everything but %n, which becomes `number` (or stays absent when
// number is 0); reports whether the pattern holds a %n.
std::string expand(const char* pattern, const std::string& directory, const std::string& name,
                   const std::tm& now, int number, bool* hasNumber) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char c = *++p;
    if (!c) break;  // a lone '%' at the end is dropped
    switch (c) {
      case 'f': out += name; break;
      case 'd': out += directory; break;
      case 'n':
        *hasNumber = true;
        out += std::to_string(number);
        break;
      case 'h': appendTwoDigits(&out, now.tm_hour); break;
      case 'm': appendTwoDigits(&out, now.tm_min); break;
      case 's': appendTwoDigits(&out, now.tm_sec); break;
      case 'D': appendTwoDigits(&out, now.tm_mday); break;
      case 'M': appendTwoDigits(&out, now.tm_mon + 1); break;
      case 'Y': {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", now.tm_year + 1900);
        out += text;
        break;
      }
      default: out += c; break;  // covers %%
    }
  }
  return out;
}

// Makes a new, exclusively created temporary file "LMxxxxxx" in the system
// temporary directory; answers its descriptor and name, or -1.
int createTemporaryFile(std::string* name) {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = P_tmpdir;
  std::string pattern = std::string(dir) + "/LMXXXXXX";
  std::string buffer(pattern);
  const int fd = mkostemp(&buffer[0], O_CLOEXEC);
  if (fd >= 0) *name = buffer;
  return fd;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Keeps the library's log windows and messages off while a download runs,
// and restores whatever was set before.
class LogOff {
public:
  LogOff() : was_(wxLog::EnableLogging(false)) {}
  ~LogOff() { wxLog::EnableLogging(was_); }

private:
  bool was_;
};

// Host names are letters, digits, '.', '-' and '_': anything else (a blank,
// a line end) could not be looked up and must never reach the request.
bool isPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (const char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

// The request target of a URL: everything after the authority ("/" when
// none, the fragment left out), with blanks, control and 8-bit characters
// percent-encoded so that the text cannot end the request line early or
// add a header of its own.
std::string requestPath(const char* url) {
  const char* afterScheme = std::strstr(url, "//");
  const char* path = afterScheme ? std::strchr(afterScheme + 2, '/') : nullptr;
  if (!path) return "/";
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = path; *p && *p != '#'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c >= 0x7f) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// The body of an http URL into fd; false when it could not be had whole.
bool fetchInto(System& system, const char* url, int fd) {
  int port = 80;
  const std::string hostName = system.parseHostPort(url, &port);
  if (!isPlainHost(hostName) || port <= 0 || port > 65535) return false;
  const std::string request = requestPath(url);

  // The library's sockets cannot start without its application object;
  // asking anyway only prints assertion text.
  if (!wxAppConsole::GetInstance()) return false;

  LogOff logOff;
  wxHTTP http;
  http.SetTimeout(System::kDownloadWaitSeconds);
  // Blocking waits: the module's own events must not run (and re-enter the
  // engine) while a document loads.
  http.SetFlags(wxSOCKET_BLOCK);
  const wxString wxHost = wxString::FromUTF8(hostName.c_str());
  if (!http.Connect(wxHost, static_cast<unsigned short>(port))) return false;
  http.SetHeader("Host", port == 80 ? wxHost : wxHost + wxString::Format(":%d", port));
  std::unique_ptr<wxInputStream> body(http.GetInputStream(wxString::FromUTF8(request.c_str())));
  if (!body || http.GetResponse() != 200) return false;

  // A peer that closes early looks like the end of the body to the stream;
  // only the announced length tells a cut transfer from a whole one.
  unsigned long long announced = 0;
  const bool hasLength = http.GetHeader("Content-Length").ToULongLong(&announced);

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(System::kDownloadTimeoutSeconds);
  unsigned long long total = 0;
  char chunk[1024];
  for (;;) {
    body->Read(chunk, sizeof chunk);
    const size_t n = body->LastRead();
    if (n == 0) break;
    if (!writeAll(fd, chunk, n)) return false;
    total += n;
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  const wxStreamError state = body->GetLastError();
  if (state != wxSTREAM_NO_ERROR && state != wxSTREAM_EOF) return false;
  return !hasLength || total == announced;
}

}  // namespace

System* activeSystem = &baseSystem;

size_t System::vformat(char* buffer, size_t size, const char* format, va_list args) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!format) return 0;
  const int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return size_t(n) < size ? size_t(n) : size - 1;
}

double System::currentTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return double(ms / 1000) + double(ms % 1000) * 0.001;
}

void System::reportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (format) std::vfprintf(stderr, format, args);
  va_end(args);
}

void System::reportWarning(const char* format, ...) {
  char text[kBufferSize];
  va_list args;
  va_start(args, format);
  vformat(text, sizeof text, format, args);
  va_end(args);
  // Warning texts come with or without their own line end.
  const std::size_t n = std::strlen(text);
  std::fprintf(stderr, "Warning: %s%s", text, n > 0 && text[n - 1] == '\n' ? "" : "\n");
}

void System::reportInfo(const char* format, ...) {
  char text[kBufferSize];
  va_list args;
  va_start(args, format);
  vformat(text, sizeof text, format, args);
  va_end(args);
  if (std::strcmp(text, lastInfo) == 0) return;
  std::fprintf(stderr, "%s\n", text);
  std::memcpy(lastInfo, text, sizeof text);
}

void System::reportDebug(const char* format, ...) {}

bool System::openUrlExternally(const char* url, int parameterCount, char** parameters) {
  return false;
}

int System::openTcpConnection(const char* host, int port) {
  if (!host || !*host || port <= 0 || port > 65535) return -1;
  in_addr address{};
  if (std::strspn(host, "0123456789.") == std::strlen(host)) {
    if (inet_aton(host, &address) == 0) return -1;
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_addr = address;
    char name[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&probe), sizeof probe, name, sizeof name,
                    nullptr, 0, NI_NAMEREQD) != 0) {
      // A loopback address with no reverse entry is still the local machine.
      if (std::strcmp(host, "127.0.0.1") != 0 || !lookUpName("localhost", &address)) return -1;
    }
  } else if (!lookUpName(host, &address)) {
    return -1;
  }

  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  target.sin_addr = address;
  if (!connectWithin(fd, target, kConnectTimeoutSeconds)) {
    close(fd);
    return -1;
  }
  return fd;
}

const char* System::parseHostPort(const char* url, int* port) {
  hostBuffer[0] = '\0';
  if (!url) return hostBuffer;
  const char* start = std::strstr(url, "//");
  if (!start) return hostBuffer;
  start += 2;
  const size_t length = std::strcspn(start, "/:");
  const size_t kept = length < kBufferSize - 1 ? length : kBufferSize - 1;
  std::memcpy(hostBuffer, start, kept);
  hostBuffer[kept] = '\0';
  const char* end = start + length;
  if (port && end[0] == ':' && end[1] >= '0' && end[1] <= '9') {
    // Saturates instead of overflowing; an out-of-range port fails later.
    long long value = 0;
    for (const char* d = end + 1; *d >= '0' && *d <= '9'; ++d) {
      value = value * 10 + (*d - '0');
      if (value > INT_MAX) {
        value = INT_MAX;
        break;
      }
    }
    *port = int(value);
  }
  return hostBuffer;
}

char* System::downloadUrl(const char* url) {
  std::string name;
  const int fd = url ? createTemporaryFile(&name) : -1;
  bool fetched = false;
  if (fd >= 0) {
    fetched = fetchInto(*this, url, fd);
    if (close(fd) != 0) fetched = false;
    if (!fetched) unlink(name.c_str());
  }
  if (!fetched) {
    reportError("Could not download file \"%s\"", url ? url : "");
    return duplicateString("");
  }
  return copyOf(name);
}

void System::deleteFile(const char* path) {
  if (path && *path) std::remove(path);
}

char* System::duplicateString(const char* text) {
  return text ? copyOf(text, std::strlen(text)) : copyOf("", 0);
}

void System::splitPath(const char* path, char** directory, char** name, char** extension) {
  const std::string whole = path ? path : "";
  const size_t slash = whole.find_last_of("/\\");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = whole.rfind('.');
  if (dot == std::string::npos || dot < nameStart) dot = whole.size();
  if (directory)
    *directory = copyOf(slash == std::string::npos ? std::string() : whole.substr(0, slash));
  if (name) *name = copyOf(whole.substr(nameStart, dot - nameStart));
  if (extension) *extension = copyOf(dot < whole.size() ? whole.substr(dot + 1) : std::string());
}

char* System::expandFilePattern(const char* pattern, const char* worldUrl, bool* created) {
  if (created) *created = false;
  if (!pattern) return nullptr;
  const std::time_t clock = std::time(nullptr);
  std::tm now{};
  localtime_r(&clock, &now);
  std::string directory, name;
  splitWorldUrl(worldUrl, &directory, &name);

  bool hasNumber = false;
  std::string fileName = expand(pattern, directory, name, now, 1, &hasNumber);
  if (!hasNumber) {
    // Made when it is not there, otherwise emptied.
    bool made = true;
    int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      made = false;
      fd = open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    if (fd < 0) return nullptr;
    close(fd);
    if (created) *created = made;
    return copyOf(fileName);
  }
  for (int n = 1; n <= kMaxSequenceNumber; ++n) {
    if (n > 1) fileName = expand(pattern, directory, name, now, n, &hasNumber);
    // Exclusive creation: a name already taken is never overwritten.
    const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      if (created) *created = true;
      return copyOf(fileName);
    }
  }
  return nullptr;
}
