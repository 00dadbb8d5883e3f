#ifndef LM_VRML_PARSER_VRMLLOADINGERROR_H
#define LM_VRML_PARSER_VRMLLOADINGERROR_H

#include "vrml/parser/VrmlException.h"

// A world, EXTERNPROTO file or script string could not be read.
//
// Catchable as VrmlException. The stored message names the document and the
// line so that it can be shown as it is:
//
//   URL given, line >= 0     "<url>, line <n>: <text>"
//   no URL,    line >= 0     "line <n>: <text>"
//   URL given, line < 0      "<url>: <text>"
//   no URL,    line < 0      "<text>"
//
// cut to kMaxMessage characters however long the URL or text is. Errors that
// happen outside a parse (a file that cannot be opened, no text at all) use
// line and column -1.
class VrmlLoadingError : public VrmlException {
public:
  // text and url may be null (taken as empty). line and column are 1-based
  // positions in the document, or -1 when there is none.
  VrmlLoadingError(const char* text, const char* url, int line, int column) noexcept;

  int line() const noexcept { return line_; }
  int column() const noexcept { return column_; }

private:
  int line_;
  int column_;
};

#endif
