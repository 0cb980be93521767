#pragma once

#include <cstdint>
#include <vector>

#include "input/input_events.h"
#include "input/mouse_button.h"
#include "os/input.h"

namespace sh {

// The mouse buttons and virtual keys one request holds down. A press that went in stays held
// until its release goes in. Whatever is still held when the guard ends (a failure cut the
// request short) is released once, last pressed first, and the results of those releases are
// ignored: a failed request must not leave a button or key down for every later input of the
// session. Unicode text units are not tracked.
class HeldInputs {
 public:
  explicit HeldInputs(os::Input& input) : input_(input) {}
  HeldInputs(const HeldInputs&) = delete;
  HeldInputs& operator=(const HeldInputs&) = delete;
  ~HeldInputs();

  SendResult button_down(const MouseButton& button);
  SendResult button_up(const MouseButton& button);
  // A virtual key with its scan code in the layout of the thread that receives it.
  SendResult key_down(std::uint16_t vk, os::KeyboardLayout layout);
  SendResult key_up(std::uint16_t vk, os::KeyboardLayout layout);

 private:
  SendResult press(const os::InputRecord& down, const os::InputRecord& release);
  SendResult release(const os::InputRecord& release);

  os::Input& input_;
  std::vector<os::InputRecord> pending_releases_;  // in the order of pressing
};

}  // namespace sh
