// The Win32 automation facility against the real COM runtime (run under Wine, where the UI
// Automation class is not registered).
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "os/win32/win32_automation.h"
#include "ui/automation_session.h"

namespace sh::win32 {
namespace {

// Whether the calling thread is free of any apartment: joining the multi-threaded one then
// succeeds with S_OK, while a single-threaded one left behind refuses it.
bool thread_has_no_apartment() {
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(joined)) CoUninitialize();
  return joined == S_OK;
}

TEST(Win32AutomationTest, ASessionLeavesTheThreadAsItFoundIt) {
  std::thread([] {
    Win32Automation automation;
    {
      auto session = open_automation(automation);
      if (!session) {
        EXPECT_FALSE(session.error().empty());
      }
    }
    EXPECT_TRUE(thread_has_no_apartment());
  }).join();
}

TEST(Win32AutomationTest, AnApartmentAlreadyThereIsBalancedToo) {
  std::thread([] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    Win32Automation automation;
    { auto session = open_automation(automation); }
    // One uninitialisation of ours remains: the session's own was balanced.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_TRUE(thread_has_no_apartment());
  }).join();
}

TEST(Win32AutomationTest, AnotherApartmentKindIsAnErrorWithoutUninitialising) {
  std::thread([] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    Win32Automation automation;
    const auto initialized = automation.initialize_apartment();
    ASSERT_FALSE(initialized.has_value());
    EXPECT_EQ(initialized.error().code, static_cast<std::uint32_t>(RPC_E_CHANGED_MODE));
    CoUninitialize();
    EXPECT_TRUE(thread_has_no_apartment());
  }).join();
}

}  // namespace
}  // namespace sh::win32
