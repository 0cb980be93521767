#include "os/sim/sim_windowing.h"

#include <algorithm>
#include <mutex>

#include "os/sim/sim_window_tree.h"

namespace sh::sim {
namespace {

// GetWindowTextW and GetClassNameW copy at most capacity - 1 units and a NUL.
std::u16string copied_text(const std::u16string& text, std::int32_t capacity) {
  if (capacity <= 1) return {};
  return text.substr(0, static_cast<std::size_t>(capacity - 1));
}

// Destroys a window and its descendants.
void destroy_window(SimWindowsState& state, os::WindowHandle window) {
  std::vector<os::WindowHandle> doomed{window};
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    for (const SimWindow& candidate : state.windows) {
      if (candidate.parent == doomed[i]) doomed.push_back(candidate.handle);
    }
  }
  std::erase_if(state.windows,
                [&](const SimWindow& w) { return std::ranges::find(doomed, w.handle) != doomed.end(); });
  if (std::ranges::find(doomed, state.foreground) != doomed.end()) state.foreground = 0;
  if (std::ranges::find(doomed, state.focus) != doomed.end()) state.focus = 0;
}

// Counts one title read against the vanishing-window knob; the window goes when its reads run out.
void count_title_read(SimWindowsState& state, os::WindowHandle window) {
  auto& vanishing = state.vanishing_window;
  if (!vanishing || vanishing->window != window) return;
  if (vanishing->title_reads_before > 0) {
    --vanishing->title_reads_before;
    return;
  }
  vanishing.reset();
  destroy_window(state, window);
}

// The descendants of `parent` depth first, each child followed by its own descendants, siblings
// in list order: the order EnumChildWindows reports.
void collect_descendants(const SimWindowsState& state, os::WindowHandle parent,
                         std::vector<os::WindowHandle>& descendants) {
  for (const SimWindow& window : state.windows) {
    if (window.parent != parent) continue;
    descendants.push_back(window.handle);
    collect_descendants(state, window.handle, descendants);
  }
}

// Records the call and makes the scripted changes due before it.
void on_call(SimWindowsState& state, SimWindowsCall call) {
  if (state.calls) state.calls->push_back(call);
  while (!state.scripted_changes.empty() && state.scripted_changes.front().before == call) {
    const auto change = std::move(state.scripted_changes.front().change);
    state.scripted_changes.pop_front();
    change(state);
  }
}

void move_to_top(SimWindowsState& state, os::WindowHandle window) {
  const auto found = std::ranges::find(state.windows, window, &SimWindow::handle);
  std::rotate(state.windows.begin(), found, found + 1);
}

}  // namespace

std::expected<std::vector<os::WindowHandle>, OsError> SimWindowing::enumerate_top_level() {
  std::lock_guard lock(desktop_.mutex);
  SimWindowsState& state = desktop_.windows;
  on_call(state, SimWindowsCall::enum_windows);
  if (state.enumerate_windows_error) return std::unexpected(*state.enumerate_windows_error);
  std::vector<os::WindowHandle> handles;
  for (const SimWindow& window : state.windows) {
    if (window.parent == 0) handles.push_back(window.handle);
  }
  return handles;
}

bool SimWindowing::is_visible(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  return is_shown(desktop_.windows, window);
}

std::int32_t SimWindowing::window_text_length(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  count_title_read(desktop_.windows, window);
  const SimWindow* found = desktop_.windows.find(window);
  return found == nullptr ? 0 : static_cast<std::int32_t>(found->title.size());
}

std::u16string SimWindowing::window_text(os::WindowHandle window, std::int32_t capacity) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindow* found = desktop_.windows.find(window);
  return found == nullptr ? std::u16string{} : copied_text(found->title, capacity);
}

std::u16string SimWindowing::class_name(os::WindowHandle window, std::int32_t capacity) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindow* found = desktop_.windows.find(window);
  return found == nullptr ? std::u16string{} : copied_text(found->class_name, capacity);
}

std::optional<Rect> SimWindowing::window_rect(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindow* found = desktop_.windows.find(window);
  if (found == nullptr || found->rect_fails) return std::nullopt;
  return found->rect;
}

std::uint32_t SimWindowing::window_process_id(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindow* found = desktop_.windows.find(window);
  return found == nullptr ? 0 : found->process_id;
}

std::uint32_t SimWindowing::window_thread_id(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindow* found = desktop_.windows.find(window);
  return found == nullptr ? 0 : found->thread_id;
}

bool SimWindowing::is_hung_app_window(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  return responsiveness_of(desktop_.windows, window) == SimResponsiveness::reported_hung;
}

os::WindowHandle SimWindowing::foreground_window() {
  std::lock_guard lock(desktop_.mutex);
  on_call(desktop_.windows, SimWindowsCall::get_foreground_window);
  return desktop_.windows.foreground;
}

bool SimWindowing::set_foreground_window(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  SimWindowsState& state = desktop_.windows;
  on_call(state, SimWindowsCall::set_foreground_window);
  const SimWindow* found = state.find(window);
  if (found == nullptr || found->parent != 0 || state.set_foreground_refuses) return false;
  move_to_top(state, window);
  state.foreground = window;
  state.focus = window;
  return true;
}

void SimWindowing::show_window_async(os::WindowHandle window, std::int32_t show_command) {
  std::lock_guard lock(desktop_.mutex);
  on_call(desktop_.windows, SimWindowsCall::show_window_async);
  desktop_.windows.show_calls.push_back(SimShowCall{window, show_command});
}

os::WindowHandle SimWindowing::root_ancestor(os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  return root_of(desktop_.windows, window);
}

bool SimWindowing::is_child(os::WindowHandle parent, os::WindowHandle window) {
  std::lock_guard lock(desktop_.mutex);
  const SimWindowsState& state = desktop_.windows;
  for (const SimWindow* current = state.find(window); current != nullptr && current->parent != 0;
       current = state.find(current->parent)) {
    if (current->parent == parent) return true;
  }
  return false;
}

os::WindowHandle SimWindowing::window_from_point(Point point) {
  std::lock_guard lock(desktop_.mutex);
  return window_at_point(desktop_.windows, point);
}

std::optional<os::GuiThreadInfo> SimWindowing::foreground_thread_info() {
  std::lock_guard lock(desktop_.mutex);
  const SimWindowsState& state = desktop_.windows;
  if (state.thread_info_fails) return std::nullopt;
  return os::GuiThreadInfo{.active = state.active.value_or(state.foreground), .focus = state.focus};
}

void SimWindowing::enumerate_children(os::WindowHandle parent,
                                      const std::function<bool(os::WindowHandle)>& visit) {
  std::vector<os::WindowHandle> descendants;
  {
    std::lock_guard lock(desktop_.mutex);
    if (parent == 0 || desktop_.windows.find(parent) == nullptr) return;
    collect_descendants(desktop_.windows, parent, descendants);
  }
  for (const os::WindowHandle child : descendants) {
    if (!visit(child)) return;
  }
}

}  // namespace sh::sim
