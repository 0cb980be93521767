#include "os/sim/sim_window_tree.h"

namespace sh::sim {
namespace {

// The first listed shown window with the given parent whose rectangle holds the point.
os::WindowHandle shown_child_at(const SimWindowsState& state, os::WindowHandle parent, Point point) {
  for (const SimWindow& window : state.windows) {
    if (window.parent == parent && window.visible && rect_holds(window.rect, point)) return window.handle;
  }
  return 0;
}

}  // namespace

bool rect_holds(const Rect& rect, Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool is_shown(const SimWindowsState& state, os::WindowHandle window) {
  const SimWindow* current = state.find(window);
  if (current == nullptr) return false;
  for (; current != nullptr; current = state.find(current->parent)) {
    if (!current->visible) return false;
  }
  return true;
}

os::WindowHandle root_of(const SimWindowsState& state, os::WindowHandle window) {
  const SimWindow* current = state.find(window);
  if (current == nullptr) return 0;
  while (const SimWindow* parent = state.find(current->parent)) current = parent;
  return current->handle;
}

SimResponsiveness responsiveness_of(const SimWindowsState& state, os::WindowHandle window) {
  const SimWindow* root = state.find(root_of(state, window));
  return root == nullptr ? SimResponsiveness::responding : root->responsiveness;
}

os::WindowHandle window_at_point(const SimWindowsState& state, Point point) {
  os::WindowHandle found = 0;
  for (os::WindowHandle level = shown_child_at(state, 0, point); level != 0;
       level = shown_child_at(state, level, point)) {
    found = level;
  }
  return found;
}

}  // namespace sh::sim
