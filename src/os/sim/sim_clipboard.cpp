#include "os/sim/sim_clipboard.h"

#include <mutex>
#include <utility>

namespace sh::sim {
namespace {

bool write_refused(const SimInputState& state) {
  return state.failing_clipboard_writes.contains(state.clipboard_writes);
}

// The clipboard emptied and given a text (or none), by the helper or by another program.
void replace_contents(SimInputState& state, std::optional<std::u16string> text, bool owned) {
  state.clipboard_text = std::move(text);
  state.clipboard_has_image = false;
  state.clipboard_owned = owned;
  state.clipboard_text_withheld = false;
  state.clipboard_on_read = nullptr;
  state.clipboard_private = false;
}

// The text a reader gets. A withheld text is rendered: the callback to call once the state's lock
// is released is returned beside it.
std::pair<std::optional<std::u16string>, std::function<void()>> take_text(SimInputState& state) {
  std::function<void()> on_read;
  if (state.clipboard_text_withheld) {
    state.clipboard_text_withheld = false;
    on_read = std::exchange(state.clipboard_on_read, nullptr);
  }
  return {state.clipboard_text, std::move(on_read)};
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

bool SimClipboard::is_owner() {
  std::lock_guard lock(desktop_.mutex);
  const SimInputState& state = desktop_.input;
  return state.clipboard_open && state.clipboard_owned;
}

std::optional<std::u16string> SimClipboard::read_unicode_text() {
  std::unique_lock lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  if (!state.clipboard_open) {
    state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_read, u"", false));
    return std::nullopt;
  }
  auto [text, on_read] = take_text(state);
  state.record(SimEvent::clipboard(SimEvent::Kind::clipboard_read, text.value_or(u""), text.has_value()));
  lock.unlock();
  if (on_read) on_read();
  return text;
}

bool SimClipboard::write_unicode_text(const std::u16string& text) {
  return place(text, SimEvent::Kind::clipboard_write);
}

bool SimClipboard::stage_unicode_text(const std::u16string& text, std::function<void()> on_read) {
  std::lock_guard lock(desktop_.mutex);
  if (!place(text, SimEvent::Kind::clipboard_stage)) return false;
  SimInputState& state = desktop_.input;
  state.clipboard_text_withheld = true;
  state.clipboard_on_read = std::move(on_read);
  state.clipboard_private = true;
  return true;
}

bool SimClipboard::place(const std::u16string& text, SimEvent::Kind kind) {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  ++state.clipboard_writes;
  const bool placed = state.clipboard_open && !write_refused(state);
  if (state.clipboard_open) replace_contents(state, placed ? std::optional(text) : std::nullopt, true);
  state.record(SimEvent::clipboard(kind, text, placed));
  return placed;
}

std::optional<std::u16string> read_clipboard_as_another_program(SimDesktop& desktop) {
  std::unique_lock lock(desktop.mutex);
  SimInputState& state = desktop.input;
  if (state.clipboard_open) return std::nullopt;
  auto [text, on_read] = take_text(state);
  lock.unlock();
  if (on_read) on_read();
  return text;
}

void copy_to_clipboard_as_another_program(SimDesktop& desktop, std::u16string text) {
  std::lock_guard lock(desktop.mutex);
  replace_contents(desktop.input, std::move(text), false);
}

}  // namespace sh::sim
