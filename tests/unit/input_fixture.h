#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/json_reply.h"
#include "os/input.h"
#include "os/platform.h"
#include "os/sim/sim_platform.h"
#include "support/sim_fixture.h"

namespace sh::testing {

// A worker's reply as one comparable text, its error included.
inline std::string body(const JsonReply& reply) {
  return reply ? reply->dump() : "error: " + reply.error();
}

// Input records written out field by field, independent of the code under test.
inline os::InputRecord mouse(std::uint32_t flags, std::int32_t dx = 0, std::int32_t dy = 0,
                             std::int32_t mouse_data = 0) {
  return {os::InputRecord::Type::mouse, dx, dy, mouse_data, 0, 0, flags, 0, 0};
}
// A keyboard event with exactly these virtual key, scan code and flags.
inline os::InputRecord key_with_scan(std::uint16_t vk, std::uint16_t scan, std::uint32_t flags) {
  return {os::InputRecord::Type::keyboard, 0, 0, 0, vk, scan, flags, 0, 0};
}
// A virtual key's event with the scan code of the simulated (US) keyboard layout, without its
// E0 prefix; `flags` as sent, the extended-key flag included.
inline os::InputRecord key(std::uint16_t vk, std::uint32_t flags) {
  static const auto layout = sim::us_keyboard_layout();
  const auto found = layout.find(vk);
  const std::uint16_t scan = found == layout.end() ? 0 : static_cast<std::uint16_t>(found->second & 0xFF);
  return key_with_scan(vk, scan, flags);
}
inline os::InputRecord unit(char16_t scan, std::uint32_t flags) {
  return key_with_scan(0, static_cast<std::uint16_t>(scan), flags);
}

inline sim::SimEvent sent(const os::InputRecord& record) {
  return sim::SimEvent::input(record);
}
inline sim::SimEvent refused(const os::InputRecord& record) {
  return sim::SimEvent::input(record, false);
}
inline sim::SimEvent placed(std::int32_t x, std::int32_t y) {
  return sim::SimEvent::set_cursor(x, y);
}
inline sim::SimEvent slept(std::uint32_t milliseconds) {
  return sim::SimEvent::sleep(milliseconds);
}

// The key down and up events of a virtual key, of an extended one, and of a Unicode unit.
inline std::vector<sim::SimEvent> tap(std::uint16_t vk) {
  return {sent(key(vk, 0)), sent(key(vk, 2))};
}
inline std::vector<sim::SimEvent> tap_extended(std::uint16_t vk) {
  return {sent(key(vk, 1)), sent(key(vk, 3))};
}
inline std::vector<sim::SimEvent> typed(char16_t scan) {
  return {sent(unit(scan, 4)), sent(unit(scan, 6))};
}

inline std::vector<sim::SimEvent> concat(std::initializer_list<std::vector<sim::SimEvent>> parts) {
  std::vector<sim::SimEvent> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One 1920 x 1080 primary monitor at (0,0), the whole virtual screen of the input tests.
inline sim::SimMonitor full_hd_primary_monitor() {
  sim::SimMonitor monitor;
  monitor.handle = 1;
  monitor.monitor = {0, 0, 1920, 1080};
  monitor.work = {0, 0, 1920, 1040};
  monitor.primary = true;
  monitor.device = u"\\\\.\\DISPLAY1";
  return monitor;
}

// A simulated platform with the full HD primary monitor whose sleeps are logged.
class InputTest : public ::testing::Test {
 protected:
  InputTest() { desktop().windows.monitors = {full_hd_primary_monitor()}; }

  sim::SimDesktop& desktop() { return sim_->desktop(); }
  sim::SimInputState& input_state() { return desktop().input; }
  const std::vector<sim::SimEvent>& log() { return desktop().input.log; }
  void fail_input_at(std::uint32_t n, bool and_all_later = false) {
    input_state().fail_input_at = n;
    input_state().fail_all_inputs_from_there = and_all_later;
  }

  std::unique_ptr<sim::SimPlatform> sim_ = make_sim_platform();
  // Sleeps pass on the simulated clock and appear in the input log among the events.
  os::Platform& platform_ = sim_->platform();
};

}  // namespace sh::testing

namespace sh::sim {

// Readable failure output for event logs.
inline void PrintTo(const SimEvent& event, std::ostream* out) {
  switch (event.kind) {
    case SimEvent::Kind::input:
      *out << "input{type " << static_cast<int>(event.record.type) << " dx " << event.record.dx << " dy "
           << event.record.dy << " data " << event.record.mouse_data << " vk " << event.record.vk << " scan "
           << event.record.scan << " flags 0x" << std::hex << event.record.flags << std::dec << " time "
           << event.record.time << " extra " << event.record.extra_info << "}";
      break;
    case SimEvent::Kind::set_cursor:
      *out << "set_cursor(" << event.x << "," << event.y << ")";
      break;
    case SimEvent::Kind::sleep:
      *out << "sleep " << event.milliseconds << " ms";
      break;
    default:
      *out << "clipboard op " << static_cast<int>(event.kind) << " text of " << event.text.size() << " units";
      break;
  }
  if (!event.succeeded) *out << " FAILED";
}

}  // namespace sh::sim
