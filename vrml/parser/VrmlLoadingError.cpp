/*
 * Formats the error text once, in the constructor, into the inherited fixed array message_,
 * choosing the layout by which of URL and line are known.
 */
#include "vrml/parser/VrmlLoadingError.h"

#include <cstdio>

VrmlLoadingError::VrmlLoadingError(const char* text, const char* url, int line,
                                   int column) noexcept
    : VrmlException(nullptr), line_(line), column_(column) {
  if (!text) text = "";
  // An empty URL counts as no URL.
  const bool hasUrl = url && url[0];
  // snprintf cuts to the buffer and always terminates it.
  if (hasUrl && line >= 0)
    std::snprintf(message_, sizeof message_, "%s, line %d: %s", url, line, text);
  else if (line >= 0)
    std::snprintf(message_, sizeof message_, "line %d: %s", line, text);
  else if (hasUrl)
    std::snprintf(message_, sizeof message_, "%s: %s", url, text);
  else
    std::snprintf(message_, sizeof message_, "%s", text);
}
