#pragma once

#include "os/windowing.h"

namespace sh::win32 {

class Win32Windowing final : public os::Windowing {
 public:
  std::expected<std::vector<os::WindowHandle>, OsError> enumerate_top_level() override;
  bool is_visible(os::WindowHandle window) override;
  std::int32_t window_text_length(os::WindowHandle window) override;
  std::u16string window_text(os::WindowHandle window, std::int32_t capacity) override;
  std::u16string class_name(os::WindowHandle window, std::int32_t capacity) override;
  std::optional<Rect> window_rect(os::WindowHandle window) override;
  std::uint32_t window_process_id(os::WindowHandle window) override;
  std::uint32_t window_thread_id(os::WindowHandle window) override;
  bool is_hung_app_window(os::WindowHandle window) override;
  os::WindowHandle foreground_window() override;
  bool set_foreground_window(os::WindowHandle window) override;
  void show_window_async(os::WindowHandle window, std::int32_t show_command) override;
  os::WindowHandle root_ancestor(os::WindowHandle window) override;
  bool is_child(os::WindowHandle parent, os::WindowHandle window) override;
  os::WindowHandle window_from_point(Point point) override;
  std::optional<os::GuiThreadInfo> foreground_thread_info() override;
  void enumerate_children(os::WindowHandle parent,
                          const std::function<bool(os::WindowHandle)>& visit) override;
};

}  // namespace sh::win32
