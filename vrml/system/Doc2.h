#ifndef LM_VRML_SYSTEM_DOC2_H
#define LM_VRML_SYSTEM_DOC2_H

#include <fstream>
#include <memory>
#include <streambuf>

// A document the engine reads as VRML text (a world, an EXTERNPROTO or an
// Inline file), named by a URL or a file name. A relative name is resolved
// against another document's directory. "file" documents are read in place;
// an "http" document is downloaded once, on the first local-name request,
// into a temporary file that is removed with the document. No other scheme
// is read. Whatever the name, a file that holds gzip data is read
// decompressed (worlds are often stored so, as ".wrz", ".wrl.gz" or plain
// ".wrl"), and a UTF-8 byte-order mark before the text is skipped.
//
// Answers of urlDirectory, scheme and the no-argument localFileName live in
// static buffers shared by all documents and stay valid until the next call
// of the same operation; they are cut to 1023 characters. Single-threaded.
class Doc2 {
public:
  // An empty document for a null url, else assignUrl(url, relative).
  explicit Doc2(const char* url = nullptr, const Doc2* relative = nullptr);
  // Takes the other's URL without a base; the local copy is not shared.
  Doc2(const Doc2& other);
  Doc2& operator=(const Doc2& other);
  // Removes a downloaded local copy.
  ~Doc2();

  // Resolves url against relative's directory (when relative is given and
  // url is not absolute) and makes it this document's URL; null leaves the
  // document empty. The caller's string is not changed, and url or relative
  // may be this document itself. A local copy of the old URL is removed.
  //  - '\\' counts as '/';
  //  - absolute: after the scheme (letters and ':'), '/' first or ':' second
  //    (a drive letter); "C:/..." has no scheme;
  //  - a leading "./" is dropped; ".." and repeated '/' stay as written.
  void assignUrl(const char* url, const Doc2* relative = nullptr);

  // The resolved URL; null for an empty document.
  const char* url() const noexcept { return url_; }
  // The URL up to and including its last '/'; "" when there is none.
  const char* urlDirectory() const;
  // The scheme in lower case; "file" for none, for a drive path and when no
  // URL is set. At most 11 letters are kept: a scheme of 12 letters is cut,
  // a longer one answers "file".
  const char* scheme() const;
  // From the URL's last '#' on (the '#' included), or "". Points into url().
  const char* fragment() const;

  // The name of a local file holding the document (the fragment ignored):
  // the path of a "file" URL (file://C:/x names C:/x), or the downloaded copy
  // of an "http" URL (fetched on the first call; a failed download is not
  // retried). Other schemes have none. The buffer is always emptied first;
  // a name that does not fit in size - 1 characters counts as none.
  bool localFileName(char* buffer, int size);
  // The same in a static buffer; null when there is none.
  const char* localFileName();

  // The downloaded copy's name, or null when nothing was downloaded yet
  // ("" after a failed download).
  const char* tempName() const noexcept { return tempName_; }

private:
  void dropLocalCopy();

  char* url_ = nullptr;       // new[]
  char* tempName_ = nullptr;  // new[]; the file is ours to remove
};

// A file stream reading a document's local file: its text, decompressed
// when the file holds gzip data, without a leading byte-order mark. Test it
// for failure: it fails when the document has no local file or the file
// cannot be opened. Damaged compressed data ends the text where it breaks,
// with an error through activeSystem.
class Doc2InputStream : public std::ifstream {
public:
  explicit Doc2InputStream(Doc2& doc);
  ~Doc2InputStream();

private:
  std::unique_ptr<std::streambuf> inflated_;
};

#endif
