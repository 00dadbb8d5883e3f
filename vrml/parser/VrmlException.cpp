/*
 * Builds an exception by copying its text into the object's fixed buffer.
 */
#include "vrml/parser/VrmlException.h"

#include <cstring>

VrmlException::VrmlException(const char* text) noexcept {
  message_[0] = '\0';
  if (text) {
    std::strncpy(message_, text, kMaxMessage);
    message_[kMaxMessage] = '\0';
  }
}
