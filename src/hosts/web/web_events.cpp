// The page's events, read from web/page.js and handed on: the keys and their text, the gamepads
// and the focus to the front end, the player's keys as they bound them.

#include <emscripten.h>

#include <array>
#include <string>

#include "app/keys_text.h"
#include "app/messages.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_keys.h"
#include "machine/machine_port.h"

// The next event the page took (its kind, 0 when none is waiting), with its numbers and reals;
// its text comes apart, as long as it is.
EM_JS(int, hoplark_next_event, (int* numbers, double* reals), {
  const event = Module.hoplarkPage.nextEvent();
  if (!event) return 0;
  for (let i = 0; i < 3; ++i) {
    HEAP32[(numbers >> 2) + i] = event.numbers[i] || 0;
    HEAPF64[(reals >> 3) + i] = event.reals[i] || 0;
  }
  return event.kind;
});
EM_JS(int, hoplark_event_text_size, (),
      { return lengthBytesUTF8(Module.hoplarkPage.eventText()) + 1; });
EM_JS(void, hoplark_event_text, (char* text, int size),
      { stringToUTF8(Module.hoplarkPage.eventText(), text, size); });
EM_JS(double, hoplark_frame_ms, (), { return Module.hoplarkPage.frameMs(); });
EM_JS(void, hoplark_keys_bound, (const char* events, const char* lines),
      { Module.hoplarkPage.keysBound(UTF8ToString(events), UTF8ToString(lines)); });

namespace hoplark {

// One event of the page, as web/page.js numbers its kinds.
struct PageEvent {
  enum class Kind {
    KeyDown = 1,  // text: the physical key; numbers: the character typed, the state bits, repeat
    KeyUp,        // text: the physical key; numbers: -, the state bits
    PadButton,    // numbers: the pad, the button, down; reals: -, -, the page's clock in ms
    PadStick,     // numbers: the pad; reals: the left stick's x and y, the clock
    PadGone,      // numbers: the pad
    FocusLost,
    FocusGained,
    Keys,  // text: the player's keys as [keys] lines
  };
  Kind kind = Kind::KeyDown;
  std::string text;
  std::array<int, 3> numbers{};
  std::array<double, 3> reals{};
};

namespace {

std::optional<PageEvent> nextPageEvent() {
  PageEvent event;
  const int kind = hoplark_next_event(event.numbers.data(), event.reals.data());
  if (kind == 0) return std::nullopt;
  event.kind = static_cast<PageEvent::Kind>(kind);
  std::string text(static_cast<std::size_t>(hoplark_event_text_size()), '\0');
  hoplark_event_text(text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  event.text = std::move(text);
  return event;
}

}  // namespace

void WebHost::takeEvents(MachinePort& machine) {
  while (const std::optional<PageEvent> event = nextPageEvent()) takeEvent(machine, *event);
  if (input_.standingStill()) return;
  if (const auto repeat = pads_.repeat(static_cast<std::int64_t>(hoplark_frame_ms()))) {
    input_.pad(machine, *repeat);
  }
}

void WebHost::takeEvent(MachinePort& machine, const PageEvent& event) {
  const auto state = static_cast<unsigned>(event.numbers[1]);
  switch (event.kind) {
    case PageEvent::Kind::KeyDown: {
      input_.keyDown(machine, hostKeyFor(event.text, state, event.numbers[2] != 0));
      const auto typed = static_cast<char32_t>(event.numbers[0]);
      if (const std::string text = typedText(event.text, typed, state); !text.empty()) {
        input_.text(machine, text);
      }
      return;
    }
    case PageEvent::Kind::KeyUp:
      input_.keyUp(machine, hostKeyFor(event.text, state, false).code, shiftStateForBits(state));
      return;
    case PageEvent::Kind::FocusLost:
      input_.focusLost();
      return;
    case PageEvent::Kind::FocusGained:
      input_.focusGained();
      return;
    case PageEvent::Kind::Keys:
      bindKeys(event.text);
      return;
    default:
      padEvent(machine, event);
      return;
  }
}

void WebHost::padEvent(MachinePort& machine, const PageEvent& event) {
  const int pad = event.numbers[0];
  const auto nowMs = static_cast<std::int64_t>(event.reals[2]);
  std::optional<PadCommand> command;
  if (event.kind == PageEvent::Kind::PadButton) {
    command = pads_.button(pad, event.numbers[1], event.numbers[2] != 0, nowMs);
  } else if (event.kind == PageEvent::Kind::PadStick) {
    command = pads_.stick(pad, event.reals[0], event.reals[1], nowMs);
  } else {
    pads_.gone(pad);
    return;
  }
  if (!input_.standingStill()) {
    if (command) input_.pad(machine, *command);
    return;
  }
  // While the game stands still, a button pressed makes it go on.
  if (event.kind == PageEvent::Kind::PadButton && event.numbers[2] != 0) {
    input_.padGoesOn(command);
    pads_.releaseAll();
  }
}

void WebHost::bindKeys(std::string_view text) {
  const KeysRead read = readKeysText(text);
  input_.rebind(KeyBindings(options_.classicKeys, read.bindings));
  for (const std::string& line : faultMessages("keys", read.faults)) options_.messages.say(line);
  showBindings();
}

// The page learns which key events to keep from the browser, and the keys as bound now.
void WebHost::showBindings() const {
  hoplark_keys_bound(boundKeyEvents(input_.bindings()).c_str(),
                     keysText(input_.bindings()).c_str());
}

}  // namespace hoplark
