#pragma once

#include <windows.h>

#include <dxgi1_2.h>
#include <wrl/client.h>

#include <expected>

#include "os/types.h"

namespace sh::win32 {

// The adapter that drives a monitor's output, and that output.
struct AdapterOutput {
  Microsoft::WRL::ComPtr<IDXGIAdapter1> adapter;
  Microsoft::WRL::ComPtr<IDXGIOutput> output;
};

// Searches every adapter of a new DXGI 1.1 factory (CreateDXGIFactory1, EnumAdapters1) and each of
// its outputs (EnumOutputs) for the one whose description names `monitor`, so that a monitor on a
// second graphics card is found too. A monitor no adapter shows fails as EnumOutputs with
// DXGI_ERROR_NOT_FOUND.
std::expected<AdapterOutput, os::FailedCall> find_adapter_output(HMONITOR monitor);

}  // namespace sh::win32
