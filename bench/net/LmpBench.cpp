// LMP push round trips: one field change pushed to 10 attached clients, each
// acknowledging from a thread of its own as a remote client would, until the
// server has every acknowledgement back (the wait the next push would do).
//
//   build/bench/lm_lmp_bench
#include "net/LmpServer.h"
#include "net/ServedWorlds.h"

#include "vrml/scene/VrmlScene.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Serves a single world under id 1; every other id gives null. The world is mutable because
// findWorld is const yet hands out a pointer through which it can be changed.
class OneWorld : public ServedWorlds {
public:
  explicit OneWorld(const std::string& file) : world(file.c_str()) { world.open(); }
  VrmlScene* findWorld(std::uint32_t id) const override { return id == 1 ? &world : nullptr; }
  std::vector<std::uint32_t> worldIds() const override { return {1}; }
  void recordFieldEvent(VrmlScene&, const char*, const char*, const VrmlField&) override {}
  mutable VrmlScene world;
};

// A client on its own loopback port that acknowledges everything it gets.
class AckingClient {
public:
  explicit AckingClient(int serverPort) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    server_.sin_family = AF_INET;
    server_.sin_port = htons(static_cast<uint16_t>(serverPort));
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const unsigned char open[] = {0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 1, '1'};
    sendto(fd_, open, sizeof open, 0, reinterpret_cast<sockaddr*>(&server_), sizeof server_);
    // Started last, once the server's address is filled in and the first sendto has bound the
    // socket to a port, so the thread can receive at once.
    thread_ = std::thread([this] { run(); });
  }
  ~AckingClient() {
    // The flag must be set before the join, or run() would never end; the socket is closed only
    // after it, when the thread no longer uses it.
    stop_ = true;
    thread_.join();
    close(fd_);
  }

private:
  void run() {
    unsigned char buffer[65536];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms timeout bounds how long the destructor waits for an idle thread to see stop_.
      if (::poll(&p, 1, 50) <= 0) continue;
      if (recv(fd_, buffer, sizeof buffer, 0) < 5) continue;
      // Echoes the datagram's first four bytes after the type byte: one starting 0 0 0 7 is
      // answered with 0 0 0 0 10 0 0 0 7.
      unsigned char ack[9] = {0, 0, 0, 0, 10, buffer[0], buffer[1], buffer[2], buffer[3]};
      sendto(fd_, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&server_), sizeof server_);
    }
  }
  int fd_;
  sockaddr_in server_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_LmpPushRoundTrip(benchmark::State& state) {
  char dir[] = "/tmp/lm_lmp_bench_XXXXXX";
  if (!mkdtemp(dir)) return state.SkipWithError("no temporary directory");
  const std::string file = std::string(dir) + "/w.wrl";
  std::ofstream(file) << "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 3 }\n";
  {
    // Destroyed in reverse order at the end of this block: client threads first, then the server,
    // then the world it refers to.
    OneWorld worlds(file);
    LmpServer server(0, worlds, 10);
    std::vector<std::unique_ptr<AckingClient>> clients;
    for (int i = 0; i < state.range(0); ++i) clients.push_back(std::make_unique<AckingClient>(server.port()));
    while (server.countClients(worlds.world) < state.range(0)) server.receiveOne(100);
    // Settles what attaching left unacknowledged, so the first timed push doesn't pay for it.
    server.waitForAcknowledgements();

    for (auto _ : state) {
      server.pushFieldChange(worlds.world, "T", "translation");
      server.waitForAcknowledgements();
    }
    state.counters["clients"] = static_cast<double>(state.range(0));
    // One iteration counts as one round trip, however many clients answer.
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
  }
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}
// Wall time, since the acknowledgements come from other threads while this one waits.
BENCHMARK(BM_LmpPushRoundTrip)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
