/*
 * Carries one HTTP exchange over a socket in small steps that give control back whenever the
 * socket has nothing to read or takes no more output. The caller repeats readRequest until it
 * yields a request, answers with send, marks the end with close, and keeps calling advance until
 * that returns true. The state moves from reading to sending, then to finished, either directly or
 * through lingering, and never back to reading. Partial lines, unsent bytes and the rest of a file
 * body stay in members between calls, so each call resumes where the last one stopped.
 */
#include "net/HttpConnection.h"

#include "net/SocketException.h"
#include "net/Sockets.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bytes taken from the socket per receive call, and read from a file body
// per refill of the output.
constexpr std::size_t kChunk = 16384;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Moves pos past blanks and tabs.
void skipBlanks(const std::string& s, std::size_t& pos) {
  while (pos < s.size() && isBlank(s[pos])) ++pos;
}

// The text from pos to the next blank or tab; terminated tells whether one
// ended it (rather than the end of the text).
std::string nextWord(const std::string& s, std::size_t& pos, bool& terminated) {
  // In "GET /a HTTP/1.1" the first call returns "GET" and leaves pos at 3, on the blank, so the
  // caller must skip blanks before the next word. The last word runs to position 15, the end, and
  // gives terminated false.
  const std::size_t start = pos;
  while (pos < s.size() && !isBlank(s[pos])) ++pos;
  terminated = pos < s.size();
  return s.substr(start, pos - start);
}

}  // namespace

// The idle time counts from now, so a client that connects and sends nothing also times out.
HttpConnection::HttpConnection(std::unique_ptr<StreamSocket> socket, Clock::time_point now)
    : socket_(std::move(socket)), lastProgress_(now) {
  line_.reserve(256);
}

HttpConnection::~HttpConnection() = default;

// ---- Reading ----

std::unique_ptr<HttpRequest> HttpConnection::readRequest(Clock::time_point now) {
  // Only one request is read per connection; after it has been handed out, further calls answer
  // null.
  if (state_ != State::kReading) return nullptr;
  char buffer[kChunk];
  for (;;) {
    const long n = socket_->receive(buffer, sizeof buffer);
    if (n == StreamSocket::kClosed) throw HttpException("Connection closed by peer");
    // Nothing has arrived for now. The partial line and request stay in the members, and the next
    // call goes on in mid-line.
    if (n == 0) return nullptr;
    lastProgress_ = now;
    bool ready = false;
    for (long i = 0; i < n && !ready; ++i) takeByte(buffer[i], ready);
    if (ready) {
      // Whatever came after the empty line belongs to no request we answer.
      state_ = State::kSending;
      headersDone_ = false;
      return std::move(request_);
    }
  }
}

// A line may end in "\r\n" or a bare "\n". A carriage return is stored like other characters until
// the next byte shows whether it belongs to a line end; in "A\rB" the B raises the error.
void HttpConnection::takeByte(char c, bool& ready) {
  const bool afterCarriageReturn = !line_.empty() && line_.back() == '\r';
  if (c == '\n') {
    if (afterCarriageReturn) line_.pop_back();
    parseLine();
    line_.clear();
    ready = headersDone_;
    return;
  }
  // Plain char may be signed; the cast makes bytes from 0x80 up compare as large values on every
  // platform.
  const unsigned char u = static_cast<unsigned char>(c);
  if ((u < 32 && c != '\t' && c != '\r') || u >= 0x80 || afterCarriageReturn)
    throw HttpException("Illegal character in HTTP header");
  line_ += c;
  // The stored carriage return counts too, so the longest line accepted holds kMaxLineLength - 1
  // characters including it.
  if (line_.size() >= kMaxLineLength) throw HttpException("HTTP header line too long");
}

// The first line creates the request, and the existence of request_ marks later lines as headers.
// Method and path must each be followed by a blank: "GET /" is refused, while "GET / " passes with
// an empty version.
void HttpConnection::parseLine() {
  std::size_t pos = 0;
  skipBlanks(line_, pos);
  if (!request_) {
    bool terminated = false;
    std::string method = nextWord(line_, pos, terminated);
    if (!terminated) throw HttpException("Malformed HTTP request");
    skipBlanks(line_, pos);
    std::string path = nextWord(line_, pos, terminated);
    if (!terminated) throw HttpException("Malformed HTTP request");
    skipBlanks(line_, pos);
    std::string version = nextWord(line_, pos, terminated);
    request_ = std::make_unique<HttpRequest>(std::move(method), std::move(path), std::move(version));
    return;
  }
  // A line of blanks alone also ends the headers, since pos has already moved past them.
  if (pos == line_.size()) {
    headersDone_ = true;
    const std::string* length = request_->header("Content-length");
    // Text that is not a number converts to 0 and counts as no body. The result decides in
    // finishOutput whether the connection has to linger.
    bodyMayFollow_ = (length && std::strtoull(length->c_str(), nullptr, 10) > 0) ||
                     request_->header("Transfer-encoding") != nullptr;
    return;
  }
  // "Host:  a " gives the name "Host" and the value "a ": blanks after the colon go, trailing ones
  // stay. Only the first colon splits, so a value may contain more.
  const std::size_t colon = line_.find(':', pos);
  if (colon == std::string::npos) throw HttpException("Malformed HTTP request");
  if (++headerCount_ > kMaxHeaders) throw HttpException("Too many HTTP headers");
  std::size_t valueStart = colon + 1;
  skipBlanks(line_, valueStart);
  request_->setHeader(line_.substr(pos, colon - pos), line_.substr(valueStart));
}

// ---- Sending and closing ----

void HttpConnection::send(HttpResponse response) {
  // Appending keeps output still waiting ahead of this response. The file body follows once out_
  // has been sent, so head and body always precede it.
  out_ += response.head();
  out_ += response.body();
  if (auto file = response.takeFileBody()) {
    fileLeft_ = file->size();
    file_ = std::move(file);
  }
  state_ = State::kSending;
  flush();
}

// Only marks the connection; output still waiting is sent by later advance calls, which then
// finish it. A connection still reading moves to sending so that advance gets to that step, while
// lingering and finished ones keep their state.
void HttpConnection::close() {
  closing_ = true;
  state_ = state_ == State::kReading ? State::kSending : state_;
}

// Both parts are needed, because fileLeft_ no longer counts bytes already read into out_.
bool HttpConnection::outputPending() const noexcept { return outPos_ < out_.size() || fileLeft_ > 0; }

// Sends until the socket takes no more or nothing is left, and tells whether at least one byte
// went out. A file passes through out_ one chunk at a time: 40000 bytes go as 16384, 16384 and
// 7232, so its size does not set the memory used.
bool HttpConnection::flush() {
  bool progress = false;
  for (;;) {
    if (outPos_ == out_.size()) {
      out_.clear();
      outPos_ = 0;
      if (fileLeft_ == 0) return progress;
      out_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, fileLeft_)));
      const std::size_t got = file_->read(out_.data(), out_.size());
      // A file cut short while it was sent ends the answer early; the
      // client sees fewer bytes than announced.
      if (got == 0) fileLeft_ = 0;
      // Capped at what is left, so the unsigned count cannot wrap below zero.
      fileLeft_ -= std::min<std::uint64_t>(got, fileLeft_);
      // A read may return less than asked for; without the cut, the unfilled rest of the buffer
      // would be sent as content.
      out_.resize(got);
      if (fileLeft_ == 0) file_.reset();
      continue;
    }
    const std::size_t n = socket_->send(out_.data() + outPos_, out_.size() - outPos_);
    if (n == 0) return progress;
    outPos_ += n;
    progress = true;
  }
}

void HttpConnection::finishOutput(Clock::time_point now) {
  // Closing while unread input waits makes the system reset the connection,
  // and a reset can destroy the answer before the client has read it.
  if (!bodyMayFollow_ && socket_->bytesAvailable() == 0) {
    state_ = State::kFinished;
    return;
  }
  // Ending the output tells the client that the answer is complete, while its remaining input can
  // still be received and dropped.
  socket_->shutdownOutput();
  state_ = State::kLingering;
  lingerUntil_ = now + kLingerTime;
}

// One step of the connection's life, to be repeated until it answers true. A socket error ends the
// connection here instead of reaching the caller.
bool HttpConnection::advance(Clock::time_point now) noexcept {
  try {
    switch (state_) {
      case State::kReading:
        if (now - lastProgress_ > kIdleTimeout) state_ = State::kFinished;
        break;
      case State::kSending:
        if (flush()) lastProgress_ = now;
        if (!outputPending()) {
          // Without close the connection stays in this state after its output is sent, open for
          // another send. The idle limit below applies only while output is waiting.
          if (closing_) finishOutput(now);
        } else if (now - lastProgress_ > kIdleTimeout) {
          state_ = State::kFinished;
        }
        break;
      case State::kLingering: {
        char buffer[kChunk];
        // Input is read only to be discarded, at most 16 chunks or 262144 bytes per call, so a
        // client that keeps sending cannot hold the thread.
        for (int i = 0; i < 16; ++i) {
          const long n = socket_->receive(buffer, sizeof buffer);
          if (n == StreamSocket::kClosed) state_ = State::kFinished;
          if (n <= 0) break;
        }
        // The deadline was fixed when lingering began, so bytes that keep arriving do not extend
        // it.
        if (now > lingerUntil_) state_ = State::kFinished;
        break;
      }
      case State::kFinished: break;
    }
  } catch (const SocketException&) {
    state_ = State::kFinished;
  }
  return state_ == State::kFinished;
}
