#ifndef LM_TESTS_VRML_SYSTEM_TESTSUPPORT_H
#define LM_TESTS_VRML_SYSTEM_TESTSUPPORT_H

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// A fresh directory under the system temporary directory, removed with all
// it holds when the object goes.
class TempDir {
public:
  TempDir() {
    std::string pattern = "/tmp/lm_system_test_XXXXXX";
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~TempDir() {
    if (!path_.empty()) removeTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Names in the directory, "." and ".." left out.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }

private:
  static void removeTree(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        const std::string child = path + "/" + n;
        struct stat st;
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
          removeTree(child);
        else
          unlink(child.c_str());
      }
      closedir(d);
    }
    rmdir(path.c_str());
  }

  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Open descriptors of this process.
inline int openDescriptorCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// A TCP socket listening on a free loopback port (stored in *port), or -1.
// Connections complete in the kernel even when nobody accepts them.
inline int listenOnLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// A loopback port that refuses connections (it was free a moment ago).
inline int refusedPort() {
  int port = 0;
  const int fd = listenOnLoopback(&port);
  if (fd >= 0) close(fd);
  return port;
}

// Runs the test with the current directory changed, and changes it back.
class CurrentDirectory {
public:
  explicit CurrentDirectory(const std::string& path) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) old_ = buffer;
    ok_ = chdir(path.c_str()) == 0;
  }
  ~CurrentDirectory() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) std::perror("chdir");
  }
  bool ok() const { return ok_; }

private:
  std::string old_;
  bool ok_ = false;
};

// A static-file HTTP server on a free loopback port, serving a directory.
// It picks its own port (bound to port 0) and reports it through a file, and
// writes down the path of every request it answers.
class HttpServer {
public:
  explicit HttpServer(const std::string& root) {
    const std::string portFile = ports_.file("port");
    static const char* const kScript =
        "import http.server, sys, functools\n"
        "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
        "    def log_message(self, *args):\n"
        "        pass\n"
        "    def log_request(self, *args):\n"
        "        with open(sys.argv[3], 'a') as f:\n"
        "            f.write(self.path + '\\n')\n"
        "handler = functools.partial(Quiet, directory=sys.argv[1])\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)\n"
        "with open(sys.argv[2] + '.new', 'w') as f:\n"
        "    f.write(str(server.server_address[1]))\n"
        "import os\n"
        "os.rename(sys.argv[2] + '.new', sys.argv[2])\n"
        "server.serve_forever()\n";
    std::vector<std::string> args = {"python3", "-c", kScript, root, portFile, ports_.file("requests")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fileExists(portFile)) {
        port_ = std::atoi(readFile(portFile).c_str());
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~HttpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  // The paths requested so far, in the order answered.
  std::vector<std::string> requests() const {
    std::vector<std::string> paths;
    std::istringstream lines(readFile(ports_.file("requests")));
    for (std::string line; std::getline(lines, line);) paths.push_back(line);
    return paths;
  }

private:
  TempDir ports_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testsupport

#endif
