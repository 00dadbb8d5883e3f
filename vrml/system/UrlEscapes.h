// The %XX escapes of URLs, for the readers of local names and the server
// that takes request paths.
#ifndef LM_VRML_SYSTEM_URLESCAPES_H
#define LM_VRML_SYSTEM_URLESCAPES_H

#include <string>

// The text with each "%" and two hexadecimal digits turned into that byte;
// any other "%" stays as it is. False (out unchanged) when an escape gives a
// NUL byte, which no file name holds.
bool decodeEscapes(const std::string& text, std::string& out);

#endif  // LM_VRML_SYSTEM_URLESCAPES_H
