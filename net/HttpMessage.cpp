/*
 * Holds the headers and bodies of HTTP messages, formats the head of a response, and builds the
 * finished responses the server sends. Each builder at the end puts the body in place first and
 * then derives the content length from it, so that order must be kept. head() later writes the
 * status line and the headers in the order they were set, and leaves the body, text or file, to be
 * sent separately. The two lookup tables supply the reason phrases and the content types the
 * builders use.
 */
#include "net/HttpMessage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

// ---- Messages ----

void HttpMessage::setHeader(const std::string& name, const std::string& value) {
  for (HttpHeader& h : headers_) {
    // A match keeps its place and its first spelling: setting "content-type" after "Content-type"
    // changes only the value.
    if (strcasecmp(h.name.c_str(), name.c_str()) == 0) {
      h.value = value;
      return;
    }
  }
  headers_.push_back({name, value});
}

// The pointer leads into headers_, so adding a header afterwards can leave it dangling. Use or
// copy the value before the next setHeader.
const std::string* HttpMessage::header(const std::string& name) const {
  for (const HttpHeader& h : headers_)
    if (strcasecmp(h.name.c_str(), name.c_str()) == 0) return &h.value;
  return nullptr;
}

HttpRequest::HttpRequest(std::string method, std::string path, std::string version)
    : method_(std::move(method)), path_(std::move(path)) {
  setVersion(std::move(version));
}

// The object owns the descriptor, which is why it cannot be copied: two owners would close the
// same number twice.
HttpFileBody::~HttpFileBody() { ::close(fd_); }

// A read interrupted by a signal is tried again; another error answers 0, just like the end of the
// file. A count below size does not mean the end, so callers loop until they have enough or get 0.
std::size_t HttpFileBody::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;
  }
}

HttpResponse::HttpResponse(int status) : status_(status) { setVersion("HTTP/1.1"); }

// The number is taken once. A body set after this call leaves the old length in the header.
void HttpResponse::setContentLength() { setHeader("Content-length", std::to_string(bodyLength())); }

void HttpResponse::setDate() { setDate(std::time(nullptr)); }

void HttpResponse::setDate(std::time_t when) {
  // Fixed English names, because HTTP dates must not follow the process's locale.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  gmtime_r(&when, &t);
  char text[64];
  // tm_year counts from 1900, so 94 prints as 1994, and tm_wday 0 is Sunday, the first entry of
  // kDays.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[t.tm_wday % 7], t.tm_mday,
                kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  setHeader("Date", text);
}

std::string HttpResponse::head() const {
  // Each header line holds at most this many characters before its line end.
  constexpr std::size_t kMaxHeaderLine = 2047;
  std::string out = version() + " " + std::to_string(status_) + " " + httpReasonPhrase(status_) + "\r\n";
  for (const HttpHeader& h : headers()) {
    std::string line = h.name + ": " + h.value;
    // The limit covers name, ": " and value together: "Content-type" leaves 2033 characters for
    // its value. The line end is added after the cut, so a shortened line still ends properly.
    if (line.size() > kMaxHeaderLine) line.resize(kMaxHeaderLine);
    out += line;
    out += "\r\n";
  }
  out += "\r\n";
  return out;
}

// ---- Tables ----

const char* httpReasonPhrase(int status) noexcept {
  static const struct {
    int status;
    const char* phrase;
  } kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Time-out"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request-URI Too Large"},
      {415, "Unsupported Media Type"},
      {416, "Requested range not satisfiable"},
      {417, "Expectation Failed"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Time-out"},
      {505, "HTTP Version not supported"},
  };
  for (const auto& p : kPhrases)
    if (p.status == status) return p.phrase;
  // The answer is never null, so callers can append it to a string unchecked.
  return "Unknown";
}

const char* contentTypeForPath(const std::string& path) noexcept {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {"bmp", "image/bmp"},  {"gif", "image/gif"}, {"htm", "text/html"},   {"html", "text/html"},
      {"jpg", "image/jpg"},  {"png", "image/png"}, {"txt", "text/plain"}, {"wrl", "model/vrml"},
  };
  // The last dot of the whole path counts, not of its last segment: "/a.b/c" gives "b/c", which
  // matches no entry and falls to the default.
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) {
    const char* extension = path.c_str() + dot + 1;
    for (const auto& t : kTypes)
      if (std::strcmp(t.extension, extension) == 0) return t.type;
  }
  return "application/octet-stream";
}

std::string htmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each character of the input is looked at once, so the "&" of an inserted reference is not
  // escaped again: "<b>" becomes "&lt;b&gt;".
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// ---- Responses ----

namespace {

// The first n characters of HTML text, without ending inside a character
// reference.
std::string cutHtml(const std::string& html, std::size_t n) {
  if (html.size() <= n) return html;
  std::string out = html.substr(0, n);
  // Only the last "&" can have lost its ";" to the cut. "a &lt; b" cut to 5 characters is "a &lt",
  // and the unfinished reference is dropped, leaving "a ".
  const std::size_t amp = out.rfind('&');
  if (amp != std::string::npos && out.find(';', amp) == std::string::npos) out.resize(amp);
  return out;
}

}  // namespace

HttpResponse makeTextResponse(int status, const char* contentType, std::string text) {
  HttpResponse r(status);
  r.setBody(std::move(text));
  r.setHeader("Content-type", contentType);
  r.setDate();
  r.setContentLength();
  return r;
}

HttpResponse makeErrorResponse(int status, const std::string& message) {
  constexpr std::size_t kMaxMessage = 512;
  const std::string title = std::to_string(status) + " " + httpReasonPhrase(status);
  HttpResponse r(status);
  // The message goes in as HTML, so outside text must be escaped by the caller first, as
  // makeNotFoundResponse does.
  r.setBody("<html><head><title>" + title + "</title></head>\r\n<body><h1>" + title + "</h1><p>" +
            cutHtml(message, kMaxMessage) + "</p></body>\r\n");
  r.setContentLength();
  r.setDate();
  r.setHeader("Content-type", "text/html");
  return r;
}

HttpResponse makeNotFoundResponse(const std::string& path) {
  return makeErrorResponse(404, "The file you requested, <em>" + htmlEscape(path) + "</em>, was not found.");
}

HttpResponse makeMovedResponse(const std::string& location) {
  const std::string shown = htmlEscape(location);
  HttpResponse r = makeErrorResponse(301, "File was moved to <a href=\"" + shown + "\">" + shown + "</a>.");
  // The header takes the location as it is; only the copies shown in the page are escaped.
  r.setHeader("Location", location);
  return r;
}

// The open file knows its size but not its name, so the content type has to come from typePath.
HttpResponse makeFileResponse(int status, std::unique_ptr<HttpFileBody> file, const std::string& typePath) {
  HttpResponse r(status);
  r.setFileBody(std::move(file));
  r.setDate();
  r.setContentLength();
  r.setHeader("Content-type", contentTypeForPath(typePath));
  return r;
}
