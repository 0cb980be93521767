#include "os/win32/win32_duplication.h"

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_6.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "os/win32/win32_adapter_output.h"
#include "os/win32/win32_dpi_awareness.h"
#include "os/win32/win32_process.h"
#include "os/win32/win32_staging_texture.h"

namespace sh::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// Everything one duplication of one output needs, released in reverse order of declaration.
struct DuplicationObjects {
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11DeviceContext> context;
  ComPtr<IDXGIOutput6> output;
  ComPtr<IDXGIOutputDuplication> duplication;
};

// How the duplication's description says the output turns the image.
os::OutputRotation output_rotation(IDXGIOutputDuplication& duplication) {
  DXGI_OUTDUPL_DESC description{};
  duplication.GetDesc(&description);
  switch (description.Rotation) {
    case DXGI_MODE_ROTATION_ROTATE90:
      return os::OutputRotation::rotate90;
    case DXGI_MODE_ROTATION_ROTATE180:
      return os::OutputRotation::rotate180;
    case DXGI_MODE_ROTATION_ROTATE270:
      return os::OutputRotation::rotate270;
    default:
      return os::OutputRotation::identity;
  }
}

// A removed, reset or hung device, or one its driver failed (which puts it into the removed
// state), ends the duplication like a lost access.
bool device_lost(HRESULT result) {
  return result == DXGI_ERROR_DEVICE_REMOVED || result == DXGI_ERROR_DEVICE_RESET ||
         result == DXGI_ERROR_DEVICE_HUNG || result == DXGI_ERROR_DRIVER_INTERNAL_ERROR;
}

// Reads one kind of the held frame's metadata into `buffer` with `read` (GetFrameMoveRects or
// GetFrameDirtyRects), growing it while the system answers DXGI_ERROR_MORE_DATA with a larger size
// required; the number of items read.
template <class Item, class Read>
std::expected<std::size_t, os::FailedCall> read_metadata(const char* call, std::vector<Item>& buffer,
                                                         Read&& read) {
  while (true) {
    const auto size = static_cast<UINT>(buffer.size() * sizeof(Item));
    UINT required = 0;
    const HRESULT result = read(size, buffer.data(), &required);
    if (result == DXGI_ERROR_MORE_DATA && required > size) {
      buffer.resize(required / sizeof(Item) + 1);
      continue;
    }
    if (FAILED(result)) return std::unexpected(failed_call(call, static_cast<std::uint32_t>(result)));
    return std::min<std::size_t>(required / sizeof(Item), buffer.size());
  }
}

Rect rect_of(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

class Win32OutputDuplication final : public os::OutputDuplication {
 public:
  explicit Win32OutputDuplication(DuplicationObjects objects)
      : objects_(std::move(objects)), rotation_(output_rotation(*objects_.duplication.Get())) {}
  Win32OutputDuplication(const Win32OutputDuplication&) = delete;
  Win32OutputDuplication& operator=(const Win32OutputDuplication&) = delete;
  ~Win32OutputDuplication() override {
    unmap();
    if (frame_held_) objects_.duplication->ReleaseFrame();
  }

  os::AcquireResult acquire_next_frame(std::uint32_t timeout_ms) override {
    unmap();
    frame_texture_.Reset();
    if (std::exchange(frame_held_, false)) {
      const HRESULT released = objects_.duplication->ReleaseFrame();
      if (released == DXGI_ERROR_ACCESS_LOST) return {os::AcquireOutcome::access_lost, {}, {}};
      if (device_lost(released))
        return {os::AcquireOutcome::device_lost, {}, failed_call("ReleaseFrame", released)};
      if (FAILED(released)) return {os::AcquireOutcome::error, {}, failed_call("ReleaseFrame", released)};
    }
    DXGI_OUTDUPL_FRAME_INFO info{};
    ComPtr<IDXGIResource> resource;
    const HRESULT acquired = objects_.duplication->AcquireNextFrame(timeout_ms, &info, &resource);
    if (acquired == DXGI_ERROR_WAIT_TIMEOUT) return {os::AcquireOutcome::timeout, {}, {}};
    if (acquired == DXGI_ERROR_ACCESS_LOST) return {os::AcquireOutcome::access_lost, {}, {}};
    if (device_lost(acquired))
      return {os::AcquireOutcome::device_lost, {}, failed_call("AcquireNextFrame", acquired)};
    if (FAILED(acquired)) return {os::AcquireOutcome::error, {}, failed_call("AcquireNextFrame", acquired)};
    frame_held_ = true;
    metadata_bytes_ = info.TotalMetadataBufferSize;
    const HRESULT texture = resource.As(&frame_texture_);
    if (FAILED(texture))
      return {os::AcquireOutcome::error, {}, failed_call("QueryInterface(ID3D11Texture2D)", texture)};
    D3D11_TEXTURE2D_DESC description{};
    frame_texture_->GetDesc(&description);
    return {os::AcquireOutcome::frame,
            {description.Width, description.Height, info.LastPresentTime.QuadPart},
            {}};
  }

  std::expected<os::MappedFrame, os::FailedCall> map_frame() override {
    if (!frame_texture_) return std::unexpected(failed_call("Map", DXGI_ERROR_INVALID_CALL));
    unmap();
    D3D11_TEXTURE2D_DESC description{};
    frame_texture_->GetDesc(&description);
    auto mapped = map_texture_box(*objects_.device.Get(), *objects_.context.Get(), *frame_texture_.Get(),
                                  description.Width, description.Height, staging_);
    mapped_ = mapped.has_value();
    return mapped;
  }

  // The moves first, as a copy of the desktop applies them before the dirty rectangles. A frame
  // whose metadata size is 0 carries neither.
  std::expected<os::FrameUpdates, os::FailedCall> frame_updates() override {
    if (!frame_held_) return std::unexpected(failed_call("GetFrameMoveRects", DXGI_ERROR_INVALID_CALL));
    os::FrameUpdates updates;
    if (metadata_bytes_ == 0) return updates;
    if (moves_.size() * sizeof(DXGI_OUTDUPL_MOVE_RECT) < metadata_bytes_)
      moves_.resize(metadata_bytes_ / sizeof(DXGI_OUTDUPL_MOVE_RECT) + 1);
    if (dirty_.size() * sizeof(RECT) < metadata_bytes_) dirty_.resize(metadata_bytes_ / sizeof(RECT) + 1);
    IDXGIOutputDuplication& duplication = *objects_.duplication.Get();
    const auto moved =
        read_metadata("GetFrameMoveRects", moves_, [&](UINT size, auto* buffer, UINT* required) {
          return duplication.GetFrameMoveRects(size, buffer, required);
        });
    if (!moved) return std::unexpected(moved.error());
    const auto dirty =
        read_metadata("GetFrameDirtyRects", dirty_, [&](UINT size, auto* buffer, UINT* required) {
          return duplication.GetFrameDirtyRects(size, buffer, required);
        });
    if (!dirty) return std::unexpected(dirty.error());
    for (std::size_t i = 0; i < *moved; ++i)
      updates.moved.push_back(
          {{moves_[i].SourcePoint.x, moves_[i].SourcePoint.y}, rect_of(moves_[i].DestinationRect)});
    for (std::size_t i = 0; i < *dirty; ++i) updates.dirty.push_back(rect_of(dirty_[i]));
    return updates;
  }

  os::OutputRotation rotation() const override { return rotation_; }

 private:
  void unmap() {
    if (std::exchange(mapped_, false)) objects_.context->Unmap(staging_.Get(), 0);
  }

  DuplicationObjects objects_;
  os::OutputRotation rotation_;
  ComPtr<ID3D11Texture2D> frame_texture_;  // the acquired frame while it is held
  ComPtr<ID3D11Texture2D> staging_;        // its CPU copy, kept while the size and format stay
  bool frame_held_ = false;
  bool mapped_ = false;
  UINT metadata_bytes_ = 0;  // the held frame's TotalMetadataBufferSize
  // The buffers the held frame's moves and dirty rectangles are read into, kept for the next.
  std::vector<DXGI_OUTDUPL_MOVE_RECT> moves_;
  std::vector<RECT> dirty_;
};

// The device on the adapter that drives the output: with an adapter given, the driver type must be
// D3D_DRIVER_TYPE_UNKNOWN.
std::expected<void, os::FailedCall> create_device(DuplicationObjects& objects, IDXGIAdapter1& adapter) {
  static constexpr std::array kFeatureLevels{
      D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
      D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
  D3D_FEATURE_LEVEL level{};
  const HRESULT created = D3D11CreateDevice(
      &adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, kFeatureLevels.data(),
      static_cast<UINT>(kFeatureLevels.size()), D3D11_SDK_VERSION, &objects.device, &level, &objects.context);
  if (FAILED(created)) return std::unexpected(failed_call("D3D11CreateDevice", created));
  if (level < D3D_FEATURE_LEVEL_11_0) {
    const std::string name = std::to_string((level >> 12) & 0xF) + "." + std::to_string((level >> 8) & 0xF);
    return std::unexpected(
        os::FailedCall{"D3D11CreateDevice", {0, false, "Direct3D feature level " + name + " is below 11.0"}});
  }
  return {};
}

// Physical pixels from now on for the whole process; a process already DPI aware keeps its setting.
std::expected<void, os::FailedCall> become_per_monitor_dpi_aware() {
  const std::uint32_t error = set_process_per_monitor_aware_v2();
  if (error == 0 || error == ERROR_ACCESS_DENIED) return {};
  return std::unexpected(os::FailedCall{"SetProcessDpiAwarenessContext", last_error(error)});
}

std::expected<void, os::FailedCall> duplicate_output(DuplicationObjects& objects, IDXGIOutput& output) {
  HRESULT result = output.QueryInterface(IID_PPV_ARGS(&objects.output));
  if (FAILED(result)) return std::unexpected(failed_call("QueryInterface(IDXGIOutput6)", result));
  const std::array kFormats{DXGI_FORMAT_B8G8R8A8_UNORM};
  result = objects.output->DuplicateOutput1(objects.device.Get(), 0, static_cast<UINT>(kFormats.size()),
                                            kFormats.data(), &objects.duplication);
  if (FAILED(result)) return std::unexpected(failed_call("DuplicateOutput1", result));
  return {};
}

}  // namespace

std::expected<std::unique_ptr<os::OutputDuplication>, os::FailedCall> Win32Duplication::open(
    os::MonitorHandle monitor) {
  const auto found = find_adapter_output(reinterpret_cast<HMONITOR>(static_cast<std::intptr_t>(monitor)));
  if (!found) return std::unexpected(found.error());
  DuplicationObjects objects;
  if (auto created = create_device(objects, *found->adapter.Get()); !created)
    return std::unexpected(std::move(created.error()));
  if (auto aware = become_per_monitor_dpi_aware(); !aware) return std::unexpected(std::move(aware.error()));
  if (auto duplicated = duplicate_output(objects, *found->output.Get()); !duplicated)
    return std::unexpected(std::move(duplicated.error()));
  return std::make_unique<Win32OutputDuplication>(std::move(objects));
}

}  // namespace sh::win32
