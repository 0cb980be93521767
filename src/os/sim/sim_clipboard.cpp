#include "os/sim/sim_clipboard.h"

#include <mutex>

namespace sh::sim {
namespace {

bool write_refused(const SimInputState& state) {
  return state.fail_clipboard_writes_from && state.clipboard_writes >= *state.fail_clipboard_writes_from;
}

}  // namespace

bool SimClipboard::open() {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  const bool held = state.clipboard_open || state.clipboard_held_attempts > 0;
  if (state.clipboard_held_attempts > 0) --state.clipboard_held_attempts;
  if (!held) state.clipboard_open = true;
  state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_open, {}, !held));
  return !held;
}

void SimClipboard::close() {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_close, {}, state.clipboard_open));
  state.clipboard_open = false;
}

std::optional<std::u16string> SimClipboard::read_unicode_text() {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  const std::optional<std::u16string> text = state.clipboard_open ? state.clipboard_text : std::nullopt;
  state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_read, text.value_or(u""), text.has_value()));
  return text;
}

bool SimClipboard::write_unicode_text(const std::u16string& text) {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  ++state.clipboard_writes;
  const bool placed = state.clipboard_open && !write_refused(state);
  if (state.clipboard_open) {
    state.clipboard_text = placed ? std::optional(text) : std::nullopt;
    state.clipboard_has_image = false;
  }
  state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_write, text, placed));
  return placed;
}

}  // namespace sh::sim
