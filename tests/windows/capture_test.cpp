// GDI capture and DXGI desktop duplication against the real system (run under Wine).
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "capture/capture_failure_kind.h"
#include "capture/dxgi_capture.h"
#include "capture/gdi_capture.h"
#include "desktop/monitor_enumeration.h"
#include "os/win32/win32_displays.h"
#include "os/win32/win32_duplication.h"
#include "os/win32/win32_screen_copy.h"

namespace sh::win32 {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A borderless topmost window filled with one colour, at an exact screen rectangle.
class SolidWindow {
 public:
  SolidWindow(const wchar_t* class_name, RECT rect, COLORREF color)
      : class_name_(class_name), brush_(CreateSolidBrush(color)) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hbrBackground = brush_;
    window_class.lpszClassName = class_name_;
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, class_name_, class_name_,
                              WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, window_class.hInstance, nullptr);
    UpdateWindow(window_);
  }
  SolidWindow(const SolidWindow&) = delete;
  SolidWindow& operator=(const SolidWindow&) = delete;
  ~SolidWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassW(class_name_, GetModuleHandleW(nullptr));
    DeleteObject(brush_);
  }
  bool created() const { return window_ != nullptr; }

 private:
  const wchar_t* class_name_;
  HBRUSH brush_;
  HWND window_ = nullptr;
};

void pump_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The colour of pixel (x, y) of a BGRA capture `width` pixels wide.
COLORREF color_at(const std::vector<std::uint8_t>& pixels, std::int32_t width, std::int32_t x,
                  std::int32_t y) {
  const std::size_t offset = (std::size_t(y) * width + x) * 4;
  return RGB(pixels[offset + 2], pixels[offset + 1], pixels[offset]);
}

TEST(Win32GdiCaptureTest, FindsTheWindowsColoursAtTheirPlaces) {
  SetCursorPos(1900, 1000);
  const SolidWindow red(L"CaptureTestRed", {100, 100, 500, 400}, kRed);
  const SolidWindow green(L"CaptureTestGreen", {600, 100, 900, 300}, kGreen);
  ASSERT_TRUE(red.created());
  ASSERT_TRUE(green.created());
  Win32ScreenCopy screen_copy;
  const Region region{80, 80, 840, 340};
  auto at = [&](const std::vector<std::uint8_t>& pixels, std::int32_t x, std::int32_t y) {
    return color_at(pixels, region.width, x - region.x, y - region.y);
  };

  // The windows are painted by the display asynchronously: copy until both show.
  std::expected<std::vector<std::uint8_t>, std::string> pixels;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    pump_messages();
    pixels =
        capture_gdi_region(screen_copy, region, pixels ? std::move(*pixels) : std::vector<std::uint8_t>{});
    ASSERT_TRUE(pixels) << pixels.error();
    if (at(*pixels, 300, 250) == kRed && at(*pixels, 750, 200) == kGreen) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);

  ASSERT_EQ(pixels->size(), std::size_t(region.width) * region.height * 4);
  for (const POINT point : {POINT{100, 100}, POINT{499, 399}, POINT{300, 250}}) {
    EXPECT_EQ(at(*pixels, point.x, point.y), kRed) << point.x << "," << point.y;
  }
  for (const POINT point : {POINT{600, 100}, POINT{899, 299}, POINT{750, 200}}) {
    EXPECT_EQ(at(*pixels, point.x, point.y), kGreen) << point.x << "," << point.y;
  }
  for (const POINT point : {POINT{99, 100}, POINT{500, 399}, POINT{550, 200}, POINT{750, 300}}) {
    const COLORREF color = at(*pixels, point.x, point.y);
    EXPECT_TRUE(color != kRed && color != kGreen) << point.x << "," << point.y;
  }
}

TEST(Win32GdiCaptureTest, CopiesTheVirtualScreen) {
  const SolidWindow red(L"CaptureTestScreenRed", {100, 100, 500, 400}, kRed);
  ASSERT_TRUE(red.created());
  Win32Displays displays;
  Win32ScreenCopy screen_copy;
  std::expected<GdiCopy, std::string> screen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    pump_messages();
    screen = capture_virtual_screen_gdi(displays, screen_copy, "screen");
    ASSERT_TRUE(screen) << screen.error();
    if (color_at(screen->frame.pixels, screen->area.width, 300 - screen->area.x, 250 - screen->area.y) ==
        kRed)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(screen->area.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(screen->area.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_EQ(color_at(screen->frame.pixels, screen->area.width, 300 - screen->area.x, 250 - screen->area.y),
            kRed);
}

TEST(Win32GdiCaptureTest, CopiesAMonitorInItsSize) {
  Win32Displays displays;
  Win32ScreenCopy screen_copy;
  const auto monitors = enumerate_monitors(displays);
  ASSERT_TRUE(monitors) << monitors.error();
  ASSERT_FALSE(monitors->empty());
  const MonitorEntry& monitor = monitors->front();
  const auto copy = capture_rect_gdi(screen_copy, monitor.bounds, "monitor_gdi_region", "invalid");
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->frame.width, std::uint32_t(monitor.bounds.right - monitor.bounds.left));
  EXPECT_EQ(copy->frame.height, std::uint32_t(monitor.bounds.bottom - monitor.bounds.top));
  EXPECT_EQ(copy->frame.pixels.size(), std::size_t{copy->frame.width} * copy->frame.height * 4);
}

// Wine has no desktop duplication: the opening fails with a text, and does so again on the next
// capture, rather than crashing or hanging.
TEST(Win32DuplicationTest, OpeningWithoutDesktopDuplicationFailsCleanly) {
  Win32Displays displays;
  const auto monitors = enumerate_monitors(displays);
  ASSERT_TRUE(monitors) << monitors.error();
  ASSERT_FALSE(monitors->empty());
  Win32Duplication duplication;
  DxgiCapture dxgi(duplication);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto frame = dxgi.capture_monitor_dxgi(monitors->front());
    ASSERT_FALSE(frame) << "a frame of " << (*frame)->width << " x " << (*frame)->height;
    EXPECT_THAT(frame.error(),
                ::testing::StartsWith("Failed to initialize DXGI duplication for monitor 1: "));
    EXPECT_EQ(capture_failure_kind(frame.error()), "dxgi_init") << frame.error();
  }
}

}  // namespace
}  // namespace sh::win32
