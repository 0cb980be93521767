// The Win32 windowing facility on a window of another thread (run under Wine).
#include "os/win32/win32_windowing.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "windows/window_thread.h"

namespace sh::win32 {
namespace {

TEST(Win32WindowingTest, AWindowWhoseThreadTakesNoMessagesIsReportedHung) {
  const WindowThread busy([] {
    return CreateWindowExW(0, L"Static", L"busy", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  });
  const auto handle = static_cast<os::WindowHandle>(reinterpret_cast<std::intptr_t>(busy.window()));
  Win32Windowing windowing;
  EXPECT_EQ(windowing.window_thread_id(handle), busy.thread_id());
  EXPECT_EQ(windowing.window_thread_id(0), 0u);
  EXPECT_FALSE(windowing.is_hung_app_window(handle));
  // The system notices after about 5 seconds.
  EXPECT_TRUE(within_seconds(20, [&] { return windowing.is_hung_app_window(handle); }));
}

}  // namespace
}  // namespace sh::win32
