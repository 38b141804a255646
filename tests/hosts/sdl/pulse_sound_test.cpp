// The game's own stream to a PulseAudio server, against a server of the test's own whose null
// sink is recorded through its monitor: the samples the model makes are heard though the samples
// handed in ahead of them said silence (each is written again before the server reads it), and
// the server never runs out meanwhile.

#include "hosts/sdl/pulse_sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;
using Clock = std::chrono::steady_clock;

// Environment variables for this test's process, put back after it.
class Environment {
 public:
  void set(const std::string& name, const std::string& value) {
    if (!kept_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      kept_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~Environment() {
    for (const auto& [name, value] : kept_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> kept_;
};

// A server of the test's own with a null sink. A silent stream keeps the sink at a sound card's
// pace (a null sink that no stream asks for less renders two seconds ahead), and parec records
// what the sink plays, into parec.out.
class PulseServer {
 public:
  explicit PulseServer(const fs::path& folder) {
    const fs::path runtime = folder / "run";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    // A socket's path has room for about a hundred characters: it goes in a short folder of its
    // own.
    char shortFolder[] = "/tmp/hoplark-pulse-XXXXXX";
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
  ~PulseServer() {
    recorder_.reset();
    peer_.reset();
    server_.reset();
    if (!socketFolder_.empty()) fs::remove_all(socketFolder_);
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;
  bool ready() const { return ready_; }
  // What the sink played since the recording began.
  std::vector<std::int16_t> recording() {
    recorder_->stop();
    const std::string bytes = recorder_->out();
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

 private:
  Environment env_;
  fs::path socketFolder_;
  std::optional<Process> server_, peer_, recorder_;
  bool ready_ = false;
};

// A square wave of 100 Hz, from model sample `from` on.
std::vector<std::int16_t> tone(std::int64_t from, int count) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i)] = ((from + i) / 240) % 2 ? 8000 : -8000;
  return out;
}

TEST(PulseSound, TheModelsSamplesAreHeardThoughTheSamplesAheadOfThemSaidSilence) {
  for (const char* tool : {"pulseaudio", "pacat", "parec"}) {
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh --test)";
  }
  const fs::path folder = testFolder();
  PulseServer server(folder);
  ASSERT_TRUE(server.ready()) << "the test's own PulseAudio server did not start";
  std::string whyNot;
  std::unique_ptr<PulseSound> sound = openPulseSound(whyNot);
  ASSERT_TRUE(sound) << whyNot;

  // 600 ms of a tone in steps of 5 ms, kept to real time, each step's samples ahead silent.
  constexpr int kSteps = 120, kStep = 240;
  const auto start = Clock::now();
  sound->setClock(start, 0);
  for (int step = 0; step < kSteps; ++step) {
    std::this_thread::sleep_until(start + 5ms * step);
    sound->play(tone(std::int64_t{step} * kStep, kStep));
    sound->playAhead(std::vector<std::int16_t>(2400, 0));
    sound->handOver();
  }
  std::this_thread::sleep_for(200ms);
  const std::string report = sound->report();
  sound.reset();
  const std::vector<std::int16_t> heard = server.recording();

  long loud = 0;
  for (std::int16_t s : heard) loud += s > 4000 || s < -4000;
  const long made = long{kSteps} * kStep;
  EXPECT_GT(loud, made * 8 / 10) << report;
  EXPECT_LT(loud, made * 11 / 10) << "the tone is heard no longer than it was made; " << report;
  EXPECT_TRUE(contains(report, " 0 underruns")) << report;
}

}  // namespace
}  // namespace hoplark
