// Line input's items: any text is read as a number item and as a text line; a number read prints
// as a number text that reads back as itself. Then the same bytes are typed as keys into line
// input on a Machine, alternately for a number and for a text, until they run out.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "machine/host.h"
#include "machine/input_items.h"
#include "machine/keyboard.h"
#include "machine/machine_port.h"
#include "machine/number_text.h"
#include "platform/system_files.h"

namespace hoplark {
namespace {

constexpr std::size_t kLongestLine = 255;

void checkItems(std::string_view text) {
  if (const std::optional<float> value = parseNumberItem(text)) {
    fuzz::require(std::isfinite(*value), "a number item is finite");
    const std::string printed = numberText(*value);
    const std::optional<float> back = parseNumberItem(printed);
    fuzz::require(back.has_value(), "a printed number reads back");
    fuzz::require(numberText(*back) == printed, "a printed number reads back as itself");
  }
  parseTextLine(text);
}

// Types one byte a key at each key wait; a 0 byte and the next make an extended key. When the
// bytes run out, the run ends.
class TypingHost : public Host {
 public:
  explicit TypingHost(std::string_view keys) : keys_(keys) {}
  void sync(MachinePort& machine, SyncPoint point) override {
    if (point != SyncPoint::KeyWait || !machine.keyboard().empty()) return;
    if (keys_.empty()) throw ProgramEnd{kExitEnded};
    const std::size_t length = keys_[0] == '\0' && keys_.size() > 1 ? 2 : 1;
    machine.keyboard().press(KeyPress{std::string(keys_.substr(0, length)), 0, {}});
    keys_.remove_prefix(length);
  }

 private:
  std::string_view keys_;
};

void typeLines(std::string_view keys) {
  TypingHost host(keys);
  MachineConfig config;
  config.files = &systemFiles();
  MachinePort m(host, config);
  m.openScreen();
  try {
    for (;;) {
      fuzz::require(std::isfinite(m.readNumber()), "a typed number is finite");
      fuzz::require(m.readText("? ").size() <= kLongestLine, "a typed line holds 255 characters");
    }
  } catch (const ProgramEnd&) {
  }
}

}  // namespace
}  // namespace hoplark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hoplark::checkItems(text);
  hoplark::typeLines(text);
  return 0;
}
