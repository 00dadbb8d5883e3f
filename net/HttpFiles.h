// Which files the world server hands out, and how it opens them.
//
// Requests come from anywhere on the network. A file is served only when it
// is a regular file whose real path (symlinks resolved) lies inside the
// directory it was asked under; a path with a ".." segment is never opened.
#ifndef LM_NET_HTTPFILES_H
#define LM_NET_HTTPFILES_H

#include "net/HttpMessage.h"
#include "vrml/system/UrlEscapes.h"

#include <memory>
#include <string>

// True when a segment of the path, between slashes or backslashes or the
// path's ends, is exactly "..".
bool hasParentSegment(const std::string& path);

// Opens directory + path for reading as a response body: the path as given,
// else its decoded form. Throws HttpException "Could not open local file"
// when neither names a regular file inside the directory.
std::unique_ptr<HttpFileBody> openContainedFile(const std::string& directory, const std::string& path);

#endif  // LM_NET_HTTPFILES_H
