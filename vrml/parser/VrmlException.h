#ifndef LM_VRML_PARSER_VRMLEXCEPTION_H
#define LM_VRML_PARSER_VRMLEXCEPTION_H

#include <cstddef>

// The engine's own exception: a message and nothing else.
//
// It has no virtual operations (it is not a std::exception); throw it by
// value and catch it by reference. The message is a copy held in the object,
// so an exception stays valid however long the text it was built from lives.
class VrmlException {
public:
  // Messages are cut to this many characters; the buffer holds one more for
  // the terminating NUL.
  static constexpr std::size_t kMaxMessage = 511;

  // Copies at most kMaxMessage characters of text; null is an empty message.
  explicit VrmlException(const char* text = nullptr) noexcept;

  // Always NUL-terminated; valid while the exception lives.
  const char* message() const noexcept { return message_; }

protected:
  char message_[kMaxMessage + 1];
};

#endif
