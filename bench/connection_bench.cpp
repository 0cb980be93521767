// The cost of asking who may connect: the check of one accepted loopback connection in process,
// and GET /healthz on a new connection to a server child with the check and without it (the
// opt-out set), beside the same request on a persistent connection, which is never checked.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "desktop_server.h"
#include "helper/peer_admission.h"
#include "loopback_client.h"
#include "os/sim/sim_owned_descriptor.h"
#include "os/sim/sim_platform.h"

namespace sh::bench {
namespace {

constexpr const char* kOptOut = "MIROVALE_REMOTE_ALLOW_OTHER_USERS";

Ipv4Endpoint end_of(int socket, bool local) {
  sockaddr_in address{};
  socklen_t size = sizeof(address);
  if (local) {
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  } else {
    ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size);
  }
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// admit_peer on the native platform, which asks Linux's socket table for the connection's user,
// for a connection of this process.
void admission_check(benchmark::State& state) {
  const sim::OwnedDescriptor listener(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
      ::listen(listener.get(), 1) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return state.SkipWithError("cannot listen");
  const sim::OwnedDescriptor client(::socket(AF_INET, SOCK_STREAM, 0));
  if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    return state.SkipWithError("cannot connect");
  }
  const sim::OwnedDescriptor accepted(::accept(listener.get(), nullptr, nullptr));
  const TcpConnectionEnds ends{end_of(accepted.get(), true), end_of(accepted.get(), false)};

  ::unsetenv(kOptOut);
  sim::SimPlatform platform(std::make_unique<sim::SimDesktop>(), sim::SimClock::Mode::real_time);
  const auto helper = read_helper_identity(platform.platform());
  if (!helper) return state.SkipWithError(helper.error().c_str());
  for (auto _ : state) {
    if (!admit_peer(platform.platform(), *helper, ends)) return state.SkipWithError("refused");
  }
}

// One small desktop server with the check (`checked`) and one with the opt-out set.
const DesktopServerProcess& healthz_server(bool checked) {
  static std::map<bool, DesktopServerProcess> servers;
  auto found = servers.find(checked);
  if (found == servers.end()) {
    if (!checked) ::setenv(kOptOut, "1", 1);
    found = servers.try_emplace(checked, DesktopServerProcess::start("/proc/self/exe", 640, 360)).first;
    ::unsetenv(kOptOut);
  }
  return found->second;
}

// GET /healthz on a connection of its own, from connecting to the last byte of the reply.
void healthz_new_connection(benchmark::State& state) {
  const std::uint16_t port = healthz_server(state.range(0) != 0).port();
  for (auto _ : state) {
    LoopbackClient client(port);
    if (client.get("/healthz") != 200) return state.SkipWithError("GET /healthz failed");
  }
}

void healthz_persistent(benchmark::State& state) {
  LoopbackClient client(healthz_server(true).port());
  for (auto _ : state) {
    if (client.get("/healthz") != 200) return state.SkipWithError("GET /healthz failed");
  }
}

BENCHMARK(admission_check)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(healthz_new_connection)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(healthz_persistent)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace sh::bench
