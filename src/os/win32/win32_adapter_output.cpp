#include "os/win32/win32_adapter_output.h"

#include "os/win32/win32_process.h"

namespace sh::win32 {

using Microsoft::WRL::ComPtr;

// DXGI_ERROR_NOT_FOUND ends each list: past the last adapter, or past an adapter's last output (an
// adapter without outputs has none at index 0).
std::expected<AdapterOutput, os::FailedCall> find_adapter_output(HMONITOR monitor) {
  ComPtr<IDXGIFactory1> factory;
  HRESULT result = CreateDXGIFactory1(IID_PPV_ARGS(&factory));
  if (FAILED(result)) return std::unexpected(failed_call("CreateDXGIFactory1", result));
  for (UINT adapter_index = 0;; ++adapter_index) {
    ComPtr<IDXGIAdapter1> adapter;
    result = factory->EnumAdapters1(adapter_index, &adapter);
    if (result == DXGI_ERROR_NOT_FOUND) break;
    if (FAILED(result)) return std::unexpected(failed_call("EnumAdapters1", result));
    for (UINT output_index = 0;; ++output_index) {
      ComPtr<IDXGIOutput> output;
      result = adapter->EnumOutputs(output_index, &output);
      if (result == DXGI_ERROR_NOT_FOUND) break;
      if (FAILED(result)) return std::unexpected(failed_call("EnumOutputs", result));
      DXGI_OUTPUT_DESC description{};
      result = output->GetDesc(&description);
      if (FAILED(result)) return std::unexpected(failed_call("GetDesc", result));
      if (description.Monitor == monitor) return AdapterOutput{std::move(adapter), std::move(output)};
    }
  }
  return std::unexpected(failed_call("EnumOutputs", DXGI_ERROR_NOT_FOUND));
}

}  // namespace sh::win32
