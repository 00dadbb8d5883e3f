// HttpConnection: one client connection of the world server, from its first
// byte to its close.
//
// The server polls every connection from the host's thread, so nothing here
// waits: each call reads only bytes that have already arrived, keeping a
// partial line for the next poll, and sends only what the socket takes at
// once, keeping the rest for the next poll. A connection carries one request
// and one answer, then closes.
#ifndef LM_NET_HTTPCONNECTION_H
#define LM_NET_HTTPCONNECTION_H

#include "net/HttpMessage.h"

#include <chrono>
#include <memory>
#include <string>

class StreamSocket;

class HttpConnection {
public:
  using Clock = std::chrono::steady_clock;

  // A request line or header line ends before it reaches this length.
  static constexpr std::size_t kMaxLineLength = 2046;
  // Header lines one request may carry.
  static constexpr std::size_t kMaxHeaders = 100;
  // A connection that neither sends nor takes a byte for this long is closed.
  static constexpr std::chrono::seconds kIdleTimeout{10};
  // How long input still arriving after the answer is read and dropped, so
  // that closing does not reset the connection under the answer.
  static constexpr std::chrono::seconds kLingerTime{2};

  HttpConnection(std::unique_ptr<StreamSocket> socket, Clock::time_point now);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Reads what has arrived and answers the request once its empty line has
  // come (what follows it is not read as part of it); null while the request
  // is incomplete. Throws HttpException ("Connection closed by peer",
  // "Illegal character in HTTP header", "HTTP header line too long",
  // "Malformed HTTP request", "Too many HTTP headers") or SocketException;
  // the connection is then to be dropped without an answer.
  std::unique_ptr<HttpRequest> readRequest(Clock::time_point now);
  bool readingRequest() const noexcept { return state_ == State::kReading; }

  // Queues the response (its file body included) and sends what the socket
  // takes now. Throws SocketException when the peer has gone.
  void send(HttpResponse response);
  // Nothing more will be sent: the connection finishes once the queued
  // bytes are out.
  void close();
  // Moves queued output and the close along, without waiting. Answers true
  // once the connection is finished and can be deleted: closed and sent,
  // gone, or idle for too long. Never throws.
  bool advance(Clock::time_point now) noexcept;

private:
  enum class State { kReading, kSending, kLingering, kFinished };

  void takeByte(char c, bool& ready);
  void parseLine();
  // Sends what the socket takes; answers whether any byte went out.
  bool flush();
  bool outputPending() const noexcept;
  void finishOutput(Clock::time_point now);

  std::unique_ptr<StreamSocket> socket_;
  State state_ = State::kReading;
  bool closing_ = false;
  Clock::time_point lastProgress_;
  Clock::time_point lingerUntil_;

  // The request being read.
  std::unique_ptr<HttpRequest> request_;
  std::string line_;
  std::size_t headerCount_ = 0;
  bool headersDone_ = false;
  // The request announced a body, which may still be arriving.
  bool bodyMayFollow_ = false;

  // Output: text still to send from out_ (from outPos_ on), then the file.
  std::string out_;
  std::size_t outPos_ = 0;
  std::unique_ptr<HttpFileBody> file_;
  std::uint64_t fileLeft_ = 0;
};

#endif  // LM_NET_HTTPCONNECTION_H
