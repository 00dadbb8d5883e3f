#ifndef LM_VRML_SYSTEM_SYSTEM_H
#define LM_VRML_SYSTEM_SYSTEM_H

#include <cstdarg>
#include <cstddef>

// The engine's only door to the world outside: messages, the wall clock, URL
// downloads, temporary files and file-name patterns. Engine code calls these
// through `activeSystem`; the host glue points that at its own subclass at
// start-up so engine messages become host warnings and console text.
//
// The base class writes messages to the standard error stream and does the
// rest itself. It has no data and no virtual destructor: instances are static
// and never deleted through a base pointer.
//
// Every string an operation hands out belongs to the caller, who frees it with
// delete[] (parseHostPort alone answers a static buffer).
//
// Not thread-safe: the informational-repeat check and parseHostPort share
// static buffers. Everything runs on the host's thread.
//
// Downloads use wxWidgets' HTTP client, whose sockets need the library's
// application object on the calling (main) thread. In the module the host
// start-up (wxEntryStart) provides it; a program without a GUI application
// (a test) creates a wxInitializer (wx/init.h) first. That is enough: the
// sockets initialise themselves on first use, no wxSocketBase::Initialize()
// call is needed. With no application object a download fails cleanly.
class System {
public:
  // Seconds since 1970 with millisecond resolution.
  virtual double currentTime();

  // printf-style messages. The base class writes errors as formatted (callers
  // put the newline in the format), warnings after "Warning: ", and
  // informational text with a newline, dropping a text equal to the previous
  // informational one. Debug text goes nowhere.
  virtual void reportError(const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  virtual void reportWarning(const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  virtual void reportInfo(const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  virtual void reportDebug(const char* format, ...)
      __attribute__((format(printf, 2, 3)));

  // Hands a URL to an outside browser. The base class has none: false.
  virtual bool openUrlExternally(const char* url, int parameterCount, char** parameters);

  // A connected IPv4 TCP socket to host:port, or -1. A dotted address must
  // resolve back to a name (127.0.0.1 falls back to "localhost"); the connect
  // waits at most kConnectTimeoutSeconds.
  virtual int openTcpConnection(const char* host, int port);

  // The host of a URL (text after the first "//" up to '/', ':' or the end,
  // at most 1023 characters; "" without "//"), in a static buffer valid until
  // the next call. When ':' and a digit follow the host, *port becomes that
  // number; otherwise *port is untouched. A null url or port is allowed.
  virtual const char* parseHostPort(const char* url, int* port);

  // Fetches an http URL into a new temporary file (system temporary
  // directory, prefix "LM", created exclusively) and answers its name. On any
  // failure (a host that is not a plain name or address, unreachable host,
  // refused port, no answer within kDownloadWaitSeconds, a status other than
  // 200, a body shorter than its announced length, a transfer outlasting
  // kDownloadTimeoutSeconds, no temporary file) it reports
  // "Could not download file \"<url>\"" and answers "" (no file is left
  // behind). Never null; the caller frees it and removes the file with
  // deleteFile. The request path is sent with blanks, control and 8-bit
  // characters percent-encoded and without the fragment; no proxy is used.
  virtual char* downloadUrl(const char* url);

  // Removes a file; null or "" does nothing.
  virtual void deleteFile(const char* path);

  // A new[] copy of text; "" for null.
  virtual char* duplicateString(const char* text);

  // Splits a path at its last '/' or '\\' and at the last '.' after that.
  // Each non-null out pointer receives a new[] string: the directory (without
  // the separator; "" when there is none), the name, and the extension
  // (without the dot; "" when there is none). A null path gives three "".
  virtual void splitPath(const char* path, char** directory, char** name, char** extension);

  // Expands a file-name pattern against the world's URL and creates the file
  // (empty, for the caller to write). %f world file name without directory
  // and extension, %d its directory (with a drive, '/' separators, no
  // trailing '/'; "." when it has none), %n a sequence number, %h %m %s hour, minute and second,
  // %D %M %Y day, month and year, %% a '%'; '%' and any other character give
  // that character; a final '%' is dropped. Without %n the file is created
  // or truncated. With %n the first n from 1 to 100 whose name does not yet
  // exist is created exclusively. Answers the new[] name, or null when no
  // file could be created. A null pattern answers null. created, when given,
  // tells whether this call made the file (false: it truncated one that was
  // there, or made none).
  virtual char* expandFilePattern(const char* pattern, const char* worldUrl, bool* created = nullptr);

  // Formats into a buffer of `size` bytes, cutting a longer text; the buffer
  // always ends in a NUL (when size > 0). Answers the number of characters
  // stored. Subclasses use it to format once and then hand the finished text
  // on as data, so a '%' in a message is never read as a directive again.
  static size_t vformat(char* buffer, size_t size, const char* format, va_list args)
      __attribute__((format(printf, 3, 0)));

  // Size of the message and host-name buffers (including the NUL).
  static constexpr size_t kBufferSize = 1024;
  // Bounds of a download: each wait, and the whole transfer.
  static constexpr int kDownloadWaitSeconds = 10;
  static constexpr int kDownloadTimeoutSeconds = 120;
  static constexpr int kConnectTimeoutSeconds = 10;
  // Most sequence numbers tried for %n.
  static constexpr int kMaxSequenceNumber = 100;
};

// Where engine messages go. Starts at a static base-class instance, so text
// issued before the host's start-up (or after it failed) reaches the
// standard error stream; never null.
extern System* activeSystem;

#endif
