/*
 * Starts a sound server, a silent player and a recorder as child processes, in that order, and
 * hands back what was recorded as 16-bit samples. The constructor points the environment at a
 * private socket before starting them, and gives up early if the socket cannot be had, leaving
 * ready_ false. Tests check ready() before they call recording().
 */
#include "support/pulse_server.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hoplark::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool PulseServer::installed() {
  return onPath("pulseaudio") && onPath("pacat") && onPath("parec");
}

PulseServer::PulseServer(const fs::path& folder) {
  const fs::path runtime = folder / "run";
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  // A socket's path has room for about a hundred characters: it goes in a short folder of its
  // own.
  char shortFolder[] = "/tmp/hoplark-pulse-XXXXXX";
  // mkdtemp fills in the X's in place, so the array must be writable. On failure socketFolder_
  // stays empty and the destructor removes nothing.
  if (!mkdtemp(shortFolder)) return;
  socketFolder_ = shortFolder;
  const std::string socket = (socketFolder_ / "native").string();
  env_.set("XDG_RUNTIME_DIR", fs::absolute(runtime).string());
  env_.set("HOME", fs::absolute(folder).string());
  env_.set("XDG_CONFIG_HOME", fs::absolute(folder).string());
  env_.set("PULSE_SERVER", "unix:" + socket);
  server_.emplace(
      std::vector<std::string>{
          "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
          "--load=module-null-sink sink_name=test rate=48000",
          "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
      folder, false);
  // Waits for the socket at most 200 times 20 ms, about four seconds.
  for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(20ms);
  if (!fs::exists(socket)) return;
  peer_.emplace(
      std::vector<std::string>{"pacat", "-p", "--latency-msec=5", "--volume=0", "/dev/zero"},
      folder, false);
  // The sink a first stream woke took two seconds ahead: they pass before anything is heard.
  std::this_thread::sleep_for(2200ms);
  recorder_.emplace(
      std::vector<std::string>{"parec", "-d", "test.monitor", "--raw", "--format=s16le",
                               "--rate=48000", "--channels=1", "--latency-msec=10"},
      folder, false);
  std::this_thread::sleep_for(300ms);
  ready_ = server_->running() && peer_->running() && recorder_->running();
}

PulseServer::~PulseServer() {
  // The clients end before the server they are connected to, and the socket's folder goes last.
  recorder_.reset();
  peer_.reset();
  server_.reset();
  if (!socketFolder_.empty()) fs::remove_all(socketFolder_);
}

std::vector<std::int16_t> PulseServer::recording() {
  // Needs a started recorder, as the optional is dereferenced unchecked.
  recorder_->stop();
  const std::string bytes = recorder_->out();
  // Halving drops an odd last byte: 5 bytes give 2 samples.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

long loudSamples(const std::vector<std::int16_t>& samples, int level) {
  long loud = 0;
  // Both bounds are strict: at level 4000, 4001 and -4001 count but 4000 does not.
  for (std::int16_t s : samples) loud += s > level || s < -level;
  return loud;
}

}  // namespace hoplark::testing
