#ifndef LM_VRML_SYSTEM_DOC_H
#define LM_VRML_SYSTEM_DOC_H

#include <cstddef>
#include <cstdio>

class Doc2;

// A document the media readers read through a C file handle: a texture, a
// movie or a sound. URLs resolve as for Doc2; an "http" document is
// downloaded on the first local-name request (or fopen) and the copy is
// removed by fclose or with the document. The name "-" is the standard input
// (read modes) or the standard output (write and append modes), which fclose
// leaves open.
//
// Answers of urlDirectory and scheme live in static buffers shared by all
// documents (separate from Doc2's), valid until the next call of the same
// operation, cut to 1023 characters. Single-threaded.
class Doc {
public:
  // All empty, then assignUrl(url, relative).
  explicit Doc(const char* url = nullptr, std::nullptr_t = nullptr);
  Doc(const char* url, const Doc* relative);
  Doc(const char* url, const Doc2* relative);
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
  // Closes a file that is still open and removes a downloaded copy.
  ~Doc();

  // As Doc2::assignUrl: resolves url against the relative document's
  // directory (when given and url is not absolute). The caller's string is
  // not changed. A local copy of the old URL is removed.
  void assignUrl(const char* url, const Doc* relative = nullptr);
  void assignUrl(const char* url, const Doc2* relative);

  // The resolved URL; null when none.
  const char* url() const noexcept { return url_; }
  const char* urlDirectory() const;
  const char* scheme() const;

  // As Doc2::localFileName: false (and an empty buffer) when there is no
  // local file or its name does not fit in size - 1 characters.
  bool localFileName(char* buffer, int size);

  // Opens the local file with the C library in mode ("rb", "w", ...) and
  // answers the handle, or null. A file that is already open is reported
  // ("Doc::fopen: <url> is already open.") and closed first.
  std::FILE* fopen(const char* mode);
  // Closes the file (not the standard streams) and removes a downloaded copy.
  void fclose();

  // The open handle, or null.
  std::FILE* file() const noexcept { return file_; }

private:
  void assign(const char* url, bool hasBase, const char* baseUrl);
  void dropLocalCopy();

  char* url_ = nullptr;       // new[]
  std::FILE* file_ = nullptr;
  char* tempName_ = nullptr;  // new[]; the file is ours to remove
};

#endif
