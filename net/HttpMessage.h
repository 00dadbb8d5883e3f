// HTTP requests and responses as the world server reads and writes them, and
// the responses it makes.
//
// Header names compare case-insensitively; headers keep the order in which
// they were first set, which is the order they go on the wire.
#ifndef LM_NET_HTTPMESSAGE_H
#define LM_NET_HTTPMESSAGE_H

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct HttpHeader {
  std::string name;
  std::string value;
};

class HttpMessage {
public:
  // Replaces the value of the header of that name, or adds the header last.
  void setHeader(const std::string& name, const std::string& value);
  // The header's value, or null.
  const std::string* header(const std::string& name) const;
  const std::vector<HttpHeader>& headers() const noexcept { return headers_; }

  const std::string& version() const noexcept { return version_; }
  void setVersion(std::string version) { version_ = std::move(version); }

private:
  std::string version_;
  std::vector<HttpHeader> headers_;
};

class HttpRequest : public HttpMessage {
public:
  HttpRequest(std::string method, std::string path, std::string version);
  const std::string& method() const noexcept { return method_; }
  const std::string& path() const noexcept { return path_; }

private:
  std::string method_;
  std::string path_;
};

// An open file whose bytes are a response's body, read as the connection
// sends them, so a large file never sits whole in memory.
class HttpFileBody {
public:
  HttpFileBody(int fd, std::uint64_t size) noexcept : fd_(fd), size_(size) {}
  ~HttpFileBody();
  HttpFileBody(const HttpFileBody&) = delete;
  HttpFileBody& operator=(const HttpFileBody&) = delete;

  std::uint64_t size() const noexcept { return size_; }
  // Reads up to size bytes from the current position; answers the count, 0
  // at the end or when the file cannot be read.
  std::size_t read(char* buffer, std::size_t size);

private:
  int fd_;
  std::uint64_t size_;
};

class HttpResponse : public HttpMessage {
public:
  explicit HttpResponse(int status = 200);

  int status() const noexcept { return status_; }

  // The body is either text held here or a file.
  const std::string& body() const noexcept { return body_; }
  void setBody(std::string body) { body_ = std::move(body); }
  void setFileBody(std::unique_ptr<HttpFileBody> file) { file_ = std::move(file); }
  std::unique_ptr<HttpFileBody> takeFileBody() noexcept { return std::move(file_); }
  std::uint64_t bodyLength() const noexcept { return file_ ? file_->size() : body_.size(); }

  // "Content-length": the body's length in decimal.
  void setContentLength();
  // "Date": now (or at the given time) in GMT, "Sun, 06 Nov 1994 08:49:37 GMT".
  void setDate();
  void setDate(std::time_t when);

  // The status line and the headers, each header line cut to 2047
  // characters, and the empty line that ends them.
  std::string head() const;

private:
  int status_;
  std::string body_;
  std::unique_ptr<HttpFileBody> file_;
};

// The reason phrase of an HTTP/1.1 status code; "Unknown" for other codes.
const char* httpReasonPhrase(int status) noexcept;
// The content type for a path, by the text after its last "." compared
// exactly (so "JPG" is not "jpg"); "application/octet-stream" otherwise.
const char* contentTypeForPath(const std::string& path) noexcept;
// "&", "<", ">" and '"' as character references, so outside text shows as
// text inside HTML.
std::string htmlEscape(const std::string& text);

// ---- Responses the server makes ----

// Headers "Content-type", "Date", "Content-length".
HttpResponse makeTextResponse(int status, const char* contentType, std::string text);
// A small HTML page naming the status; the message is HTML, cut to 512
// characters. Headers "Content-length", "Date", "Content-type".
HttpResponse makeErrorResponse(int status, const std::string& message);
// 404 naming the path (escaped).
HttpResponse makeNotFoundResponse(const std::string& path);
// 301 to location, with the header "Location" after the error headers.
HttpResponse makeMovedResponse(const std::string& location);
// A file's bytes; headers "Date", "Content-length", "Content-type" (by the
// extension of typePath).
HttpResponse makeFileResponse(int status, std::unique_ptr<HttpFileBody> file, const std::string& typePath);

#endif  // LM_NET_HTTPMESSAGE_H
