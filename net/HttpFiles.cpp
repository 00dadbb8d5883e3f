#include "net/HttpFiles.h"

#include "net/SocketException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

bool hasParentSegment(const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::size_t length = (end == std::string::npos ? path.size() : end) - start;
    if (length == 2 && path.compare(start, 2, "..") == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

namespace {

// The real path of a name, or "" when it does not resolve.
std::string realPathOf(const std::string& name) {
  char* real = ::realpath(name.c_str(), nullptr);
  if (!real) return "";
  std::string out = real;
  std::free(real);
  return out;
}

bool isInside(const std::string& real, const std::string& root) {
  if (root == "/") return real.size() > 1 && real[0] == '/';
  return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

// Opens the named file when it is a regular file inside root (a real path);
// null otherwise.
std::unique_ptr<HttpFileBody> openInside(const std::string& root, const std::string& name) {
  const std::string real = realPathOf(name);
  struct stat before {};
  if (real.empty() || !isInside(real, root) || ::stat(real.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
    return nullptr;
  // O_NONBLOCK: should a pipe take the file's place, opening it must not
  // wait for a writer. What was opened is checked again against what was
  // examined, so a name swapped in between is refused.
  const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
      opened.st_ino != before.st_ino) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, 0);
  return std::make_unique<HttpFileBody>(fd, static_cast<std::uint64_t>(opened.st_size));
}

}  // namespace

std::unique_ptr<HttpFileBody> openContainedFile(const std::string& directory, const std::string& path) {
  const std::string root = realPathOf(directory);
  if (!root.empty()) {
    if (auto file = openInside(root, directory + path)) return file;
    std::string decoded;
    if (decodeEscapes(path, decoded) && decoded != path)
      if (auto file = openInside(root, directory + decoded)) return file;
  }
  throw HttpException("Could not open local file");
}
