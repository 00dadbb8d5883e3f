// The HTTP world server under load: requests per second and median latency
// of wrk's 64 connections against the module, run by lmhost on an animated
// world shown in a figure (when the build has figures). One pass over the
// server's 64 slots per 20 ms poll sets a limit of 3,200 requests per
// second; the goal is 80% of it (2,560) with a median latency within one
// poll period (20 ms). (While requests keep coming, a poll makes further
// passes for a few milliseconds, which is what lets the server beat that
// limit and answer most requests in the poll they arrive in.)
//
//   xvfb-run -a build/bench/lm_http_bench   # the module starts the window system
//
// Counters: requests_per_s, median_ms, goal_requests_per_s, limit_requests_per_s,
// figure (1 when the world was on screen).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

extern char** environ;

namespace {

const char kWorld[] =
    "#VRML V2.0 utf8\n"
    "DEF T Transform { children Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
    "  geometry Box { } } }\n"
    "DEF C TimeSensor { cycleInterval 2 loop TRUE }\n"
    "DEF P PositionInterpolator { key [ 0 0.5 1 ] keyValue [ 0 0 0, 2 1 0, 0 0 0 ] }\n"
    "ROUTE C.fraction_changed TO P.set_fraction\n"
    "ROUTE P.value_changed TO T.set_translation\n";

// The program shows the world on the free-running clock and waits for a line.
const char kProgram[] =
    "w = lmqfunc('LMX3LoadScene', 'anim.wrl');\n"
    "lmqfunc('LMX3SceneOpen', w);\n"
    "lmqfunc('SetSceneProperty', w, 'TimeSource', 'freerun');\n"
    "f = lmqfunc('LMX3ViewScene', w, [0 0 320 240]);\n"
    "disp('ready')\n"
    "input('');\n";

int freePort(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  socklen_t size = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

// lmhost running the program in a directory of its own.
class Host {
public:
  Host() {
    char dir[] = "/tmp/lm_http_bench_XXXXXX";
    dir_ = mkdtemp(dir) ? dir : "";
    std::ofstream(dir_ + "/anim.wrl") << kWorld;
    std::ofstream(dir_ + "/prog.m") << kProgram;
    httpPort = freePort(SOCK_STREAM);
    const std::string http = "HttpPort=" + std::to_string(httpPort);
    const std::string lmp = "LmPort=" + std::to_string(freePort(SOCK_DGRAM));
    const std::string program = dir_ + "/prog.m";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    const char* argv[] = {LM_LMHOST, "-k", "--pref", http.c_str(), "--pref", lmp.c_str(), program.c_str(), nullptr};
    if (posix_spawn(&pid_, LM_LMHOST, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
  }

  ~Host() {
    if (input_ >= 0) {
      if (write(input_, "\n", 1) != 1) kill(pid_, SIGTERM);
      close(input_);
    }
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (output_) fclose(output_);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Waits for "ready"; false when lmhost ended first. figure tells whether
  // the world went on screen.
  bool ready(bool& figure) {
    figure = true;
    char line[4096];
    while (output_ && fgets(line, sizeof line, output_)) {
      if (std::strstr(line, "LMX3ViewScene")) figure = false;
      if (std::strcmp(line, "ready\n") == 0) return true;
    }
    return false;
  }

  int httpPort = 0;

private:
  std::string dir_;
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
};

struct WrkResult {
  double requestsPerSecond = 0;
  double medianMs = 0;
  bool ok = false;
};

double milliseconds(const std::string& value, const std::string& unit) {
  const double v = std::atof(value.c_str());
  if (unit == "us") return v / 1000;
  if (unit == "s") return v * 1000;
  return v;
}

WrkResult runWrk(const std::string& url) {
  WrkResult r;
  FILE* p = popen(("wrk -t4 -c64 -d5s --latency " + url + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) text.append(buffer, n);
  if (pclose(p) != 0) return r;
  std::smatch m;
  if (std::regex_search(text, m, std::regex("Requests/sec:\\s+([0-9.]+)"))) r.requestsPerSecond = std::atof(m[1].str().c_str());
  if (std::regex_search(text, m, std::regex("\\n\\s+50%\\s+([0-9.]+)(us|ms|s)"))) {
    r.medianMs = milliseconds(m[1].str(), m[2].str());
    r.ok = r.requestsPerSecond > 0;
  }
  return r;
}

// Arg 0: the world's VRML text, made at each request; arg 1: a page of the
// document root.
void BM_HttpWorldServer(benchmark::State& state) {
  if (std::system("command -v wrk >/dev/null") != 0) {
    state.SkipWithError("wrk is not installed");
    return;
  }
  Host host;
  bool figure = false;
  if (!host.ready(figure)) {
    state.SkipWithError("lmhost did not start (is there a display?)");
    return;
  }
  const char* path = state.range(0) == 0 ? "/worlds/1/world.wrl" : "/index.html";
  WrkResult r;
  for (auto _ : state) r = runWrk("http://127.0.0.1:" + std::to_string(host.httpPort) + path);
  if (!r.ok) {
    state.SkipWithError("wrk failed");
    return;
  }
  state.SetLabel(path);
  state.counters["requests_per_s"] = r.requestsPerSecond;
  state.counters["median_ms"] = r.medianMs;
  state.counters["limit_requests_per_s"] = 3200;
  state.counters["goal_requests_per_s"] = 2560;
  state.counters["figure"] = figure ? 1 : 0;
}
BENCHMARK(BM_HttpWorldServer)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
