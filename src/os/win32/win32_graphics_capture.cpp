#include "os/win32/win32_graphics_capture.h"

#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>
#include <roapi.h>
#include <wrl/client.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "os/win32/win32_arrived_frame.h"
#include "os/win32/win32_capture_abi.h"
#include "os/win32/win32_process.h"

extern "C" HRESULT WINAPI CreateDirect3D11DeviceFromDXGIDevice(IDXGIDevice* dxgi_device,
                                                               IInspectable** device);

namespace sh::win32 {
namespace {

using Microsoft::WRL::ComPtr;
namespace abi = capture_abi;

// A Windows Runtime string for the length of a call.
class HString {
 public:
  explicit HString(std::u16string_view text) {
    WindowsCreateString(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT32>(text.size()),
                        &value_);
  }
  ~HString() { WindowsDeleteString(value_); }
  HString(const HString&) = delete;
  HString& operator=(const HString&) = delete;
  HSTRING get() const { return value_; }

 private:
  HSTRING value_ = nullptr;
};

// The calling thread in a multithreaded Windows Runtime apartment for the object's lifetime; a
// thread already in another apartment keeps it.
class ScopedRuntime {
 public:
  ScopedRuntime() : result_(RoInitialize(RO_INIT_MULTITHREADED)) {}
  ~ScopedRuntime() {
    if (SUCCEEDED(result_)) RoUninitialize();
  }
  ScopedRuntime(const ScopedRuntime&) = delete;
  ScopedRuntime& operator=(const ScopedRuntime&) = delete;

 private:
  HRESULT result_;
};

template <class Interface>
HRESULT activation_factory(std::u16string_view runtime_class, ComPtr<Interface>& factory) {
  const HString name(runtime_class);
  return RoGetActivationFactory(name.get(), __uuidof(Interface),
                                reinterpret_cast<void**>(factory.GetAddressOf()));
}

// A yes-or-no question to the statics of `runtime_class`, asked in a multithreaded apartment.
template <class Statics, class Query>
std::expected<bool, OsError> ask_statics(std::u16string_view runtime_class, Query query) {
  const ScopedRuntime runtime;
  ComPtr<Statics> statics;
  if (const HRESULT result = activation_factory(runtime_class, statics); FAILED(result))
    return std::unexpected(failed_call({}, result).error);
  boolean answer = 0;
  if (const HRESULT result = query(*statics.Get(), &answer); FAILED(result))
    return std::unexpected(failed_call({}, result).error);
  return answer != 0;
}

// What the capture thread and the frame handler share.
struct CaptureState {
  os::CaptureFrameHandler on_frame;
  std::atomic<bool> halted{false};
  std::atomic<DWORD> thread_id{0};
  std::atomic<bool> finished{false};  // the capture thread has left its message loop for good
  // Frames are handled, and the kept frame read, one at a time: the device context is not
  // thread-safe.
  std::mutex frame_mutex;
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11DeviceContext> context;
  ComPtr<abi::IDirect3DDevice> runtime_device;
  std::optional<KeptTexture> kept;  // the latest frame, on the device
  abi::SizeInt32 pool_size{};

  void halt() {
    halted = true;
    PostThreadMessageW(thread_id, WM_QUIT, 0, 0);
  }

  // One arrived frame, handed over and checked back in before the pool is recreated for a changed
  // content size (recreating discards the pool's frames). A frame whose texture cannot be reached,
  // or a pool that cannot be recreated (a lost device), halts the capture.
  void handle(abi::IDirect3D11CaptureFramePool& pool) {
    std::lock_guard lock(frame_mutex);
    if (halted) return;
    ComPtr<abi::IDirect3D11CaptureFrame> frame;
    if (FAILED(pool.TryGetNextFrame(&frame)) || !frame) return;
    abi::SizeInt32 content{};
    frame->get_ContentSize(&content);
    ComPtr<abi::IDirect3DSurface> surface;
    ComPtr<abi::IDirect3DDxgiInterfaceAccess> access;
    ComPtr<ID3D11Texture2D> texture;
    if (FAILED(frame->get_Surface(&surface)) || FAILED(surface.As(&access)) ||
        FAILED(access->GetInterface(__uuidof(ID3D11Texture2D),
                                    reinterpret_cast<void**>(texture.GetAddressOf())))) {
      halt();
      return;
    }
    {
      Win32ArrivedFrame arrived(std::move(texture), content.width, content.height, *kept);
      if (!on_frame(arrived)) halt();
    }
    surface.Reset();
    access.Reset();
    frame.Reset();
    if (!halted && (content.width != pool_size.width || content.height != pool_size.height)) {
      pool_size = content;
      if (FAILED(pool.Recreate(runtime_device.Get(), abi::kPixelFormatBgra8, 1, content))) halt();
    }
  }
};

// A delegate of the capture's events: a free-threaded COM object that hands its sender to
// `on_event` with the capture state. No exception may unwind into the system's event source (a
// failed allocation of a large frame, say): it halts the capture instead. The result is always
// S_OK: a source unsubscribes a handler that answers RPC_E_DISCONNECTED.
template <class Handler, class Sender>
class EventHandler final : public Handler, public IAgileObject {
 public:
  using OnEvent = void (*)(CaptureState&, Sender*);
  EventHandler(std::shared_ptr<CaptureState> state, OnEvent on_event)
      : state_(std::move(state)), on_event_(on_event) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(Handler)) {
      *object = static_cast<Handler*>(this);
    } else if (iid == __uuidof(IAgileObject)) {
      *object = static_cast<IAgileObject*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Sender* sender, IInspectable*) override {
    try {
      on_event_(*state_, sender);
    } catch (...) {
      state_->halt();
    }
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::shared_ptr<CaptureState> state_;
  OnEvent on_event_;
};

using FrameArrivedHandler = EventHandler<abi::IFrameArrivedHandler, abi::IDirect3D11CaptureFramePool>;
using ItemClosedHandler = EventHandler<abi::IItemClosedHandler, abi::IGraphicsCaptureItem>;

// The Windows Runtime objects of one running capture, made and released on its thread.
struct CaptureObjects {
  ComPtr<abi::IGraphicsCaptureItem> item;
  ComPtr<abi::IDirect3D11CaptureFramePool> pool;
  ComPtr<abi::IGraphicsCaptureSession> session;
  EventRegistrationToken item_closed{};
  bool item_subscribed = false;
  EventRegistrationToken frame_arrived{};
  bool subscribed = false;

  ~CaptureObjects() {
    if (subscribed) pool->remove_FrameArrived(frame_arrived);
    if (item_subscribed) item->remove_Closed(item_closed);
    ComPtr<abi::IClosable> closable;
    if (session && SUCCEEDED(session.As(&closable))) closable->Close();
    if (pool && SUCCEEDED(pool.As(&closable))) closable->Close();
  }
};

std::expected<void, os::FailedCall> create_device(CaptureState& state) {
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
  if (const HRESULT result =
          D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                            levels, 2, D3D11_SDK_VERSION, &state.device, nullptr, &state.context);
      FAILED(result))
    return std::unexpected(failed_call("D3D11CreateDevice", result));
  ComPtr<IDXGIDevice> dxgi_device;
  if (const HRESULT result = state.device.As(&dxgi_device); FAILED(result))
    return std::unexpected(failed_call("QueryInterface(IDXGIDevice)", result));
  ComPtr<IInspectable> runtime_device;
  if (const HRESULT result = CreateDirect3D11DeviceFromDXGIDevice(dxgi_device.Get(), &runtime_device);
      FAILED(result))
    return std::unexpected(failed_call("CreateDirect3D11DeviceFromDXGIDevice", result));
  if (const HRESULT result = runtime_device.As(&state.runtime_device); FAILED(result))
    return std::unexpected(failed_call("QueryInterface(IDirect3DDevice)", result));
  state.kept.emplace(*state.device.Get(), *state.context.Get());
  return {};
}

std::expected<void, os::FailedCall> create_item(os::CaptureTarget target, CaptureObjects& objects) {
  ComPtr<abi::IGraphicsCaptureItemInterop> interop;
  if (const HRESULT result = activation_factory(u"Windows.Graphics.Capture.GraphicsCaptureItem", interop);
      FAILED(result))
    return std::unexpected(failed_call("RoGetActivationFactory(GraphicsCaptureItem)", result));
  void** item = reinterpret_cast<void**>(objects.item.GetAddressOf());
  if (target.kind == os::CaptureTarget::Kind::window) {
    const HRESULT result = interop->CreateForWindow(reinterpret_cast<HWND>(target.handle),
                                                    __uuidof(abi::IGraphicsCaptureItem), item);
    if (FAILED(result)) return std::unexpected(failed_call("CreateForWindow", result));
  } else {
    const HRESULT result = interop->CreateForMonitor(reinterpret_cast<HMONITOR>(target.handle),
                                                     __uuidof(abi::IGraphicsCaptureItem), item);
    if (FAILED(result)) return std::unexpected(failed_call("CreateForMonitor", result));
  }
  return {};
}

// Sets each setting the caller chose; the core asked ApiInformation before choosing it.
void apply_settings(abi::IGraphicsCaptureSession& session, const os::CaptureSessionSettings& settings) {
  ComPtr<abi::IGraphicsCaptureSession> owner(&session);
  if (ComPtr<abi::IGraphicsCaptureSession2> cursor;
      settings.cursor_capture_enabled && SUCCEEDED(owner.As(&cursor)))
    cursor->put_IsCursorCaptureEnabled(*settings.cursor_capture_enabled);
  if (ComPtr<abi::IGraphicsCaptureSession3> border; settings.border_required && SUCCEEDED(owner.As(&border)))
    border->put_IsBorderRequired(*settings.border_required);
  if (ComPtr<abi::IGraphicsCaptureSession5> interval;
      settings.min_update_interval && SUCCEEDED(owner.As(&interval)))
    interval->put_MinUpdateInterval({settings.min_update_interval->count() * 10'000});
  if (ComPtr<abi::IGraphicsCaptureSession6> secondary;
      settings.include_secondary_windows && SUCCEEDED(owner.As(&secondary)))
    secondary->put_IncludeSecondaryWindows(*settings.include_secondary_windows);
}

std::expected<void, os::FailedCall> start_capture(os::CaptureTarget target,
                                                  const os::CaptureSessionSettings& settings,
                                                  const std::shared_ptr<CaptureState>& state,
                                                  CaptureObjects& objects) {
  if (auto made = create_device(*state); !made) return made;
  if (auto made = create_item(target, objects); !made) return made;
  ComPtr<abi::IItemClosedHandler> closed;
  closed.Attach(new ItemClosedHandler(
      state, [](CaptureState& closing, abi::IGraphicsCaptureItem*) { closing.halt(); }));
  if (const HRESULT result = objects.item->add_Closed(closed.Get(), &objects.item_closed); FAILED(result))
    return std::unexpected(failed_call("add_Closed", result));
  objects.item_subscribed = true;
  if (const HRESULT result = objects.item->get_Size(&state->pool_size); FAILED(result))
    return std::unexpected(failed_call("GraphicsCaptureItem.Size", result));
  ComPtr<abi::IDirect3D11CaptureFramePoolStatics2> pools;
  if (const HRESULT result =
          activation_factory(u"Windows.Graphics.Capture.Direct3D11CaptureFramePool", pools);
      FAILED(result))
    return std::unexpected(failed_call("RoGetActivationFactory(Direct3D11CaptureFramePool)", result));
  if (const HRESULT result = pools->CreateFreeThreaded(state->runtime_device.Get(), abi::kPixelFormatBgra8, 1,
                                                       state->pool_size, &objects.pool);
      FAILED(result))
    return std::unexpected(failed_call("CreateFreeThreaded", result));
  if (const HRESULT result = objects.pool->CreateCaptureSession(objects.item.Get(), &objects.session);
      FAILED(result))
    return std::unexpected(failed_call("CreateCaptureSession", result));
  apply_settings(*objects.session.Get(), settings);
  ComPtr<abi::IFrameArrivedHandler> handler;
  handler.Attach(
      new FrameArrivedHandler(state, [](CaptureState& arrived, abi::IDirect3D11CaptureFramePool* pool) {
        if (pool != nullptr) arrived.handle(*pool);
      }));
  if (const HRESULT result = objects.pool->add_FrameArrived(handler.Get(), &objects.frame_arrived);
      FAILED(result))
    return std::unexpected(failed_call("add_FrameArrived", result));
  objects.subscribed = true;
  if (const HRESULT result = objects.session->StartCapture(); FAILED(result))
    return std::unexpected(failed_call("StartCapture", result));
  return {};
}

// The capture thread: reports whether capture started, then runs its message loop until WM_QUIT.
// The free-threaded frame pool raises FrameArrived on its own worker thread and needs no dispatcher
// queue; the thread only owns the capture's objects, so that a start or stop that hangs in the
// system can be abandoned. A capture abandoned while it started (halted) never enters the loop.
void run_capture_thread(os::CaptureTarget target, os::CaptureSessionSettings settings,
                        std::shared_ptr<CaptureState> state,
                        std::promise<std::expected<void, os::FailedCall>> started) {
  const ScopedRuntime runtime;
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the thread's message queue
  state->thread_id = GetCurrentThreadId();
  {
    CaptureObjects objects;
    auto result = start_capture(target, settings, state, objects);
    const bool running = result.has_value();
    started.set_value(std::move(result));
    if (running && !state->halted) {
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    state->halted = true;
  }
  {
    std::lock_guard lock(state->frame_mutex);  // a frame being handled or read finishes first
    state->kept.reset();
    state->context.Reset();
    state->runtime_device.Reset();
    state->device.Reset();
  }
  state->finished = true;
}

// How long starting or stopping a capture may take before its thread is abandoned: a known
// Windows 11 build hangs in CreateCaptureSession, and closing a session has been seen to hang.
constexpr DWORD kCaptureThreadLimitMs = 3000;

// Waits up to the limit for the capture thread to finish, then joins it, or else leaves it to
// finish on its own: it holds the capture's state, which nothing else touches any more.
void join_or_abandon(std::thread& thread, const CaptureState& state) {
  const ULONGLONG deadline = GetTickCount64() + kCaptureThreadLimitMs;
  while (!state.finished && GetTickCount64() < deadline) Sleep(1);
  if (state.finished) {
    thread.join();
  } else {
    thread.detach();
  }
}

// A running capture: stopping posts WM_QUIT to its thread (retried while the thread has no
// message queue yet, unless it has finished) and joins it, or abandons it past the limit.
class Win32CaptureSession final : public os::CaptureSession {
 public:
  Win32CaptureSession(std::shared_ptr<CaptureState> state, std::thread thread)
      : state_(std::move(state)), thread_(std::move(thread)) {}
  ~Win32CaptureSession() override {
    state_->halted = true;
    while (PostThreadMessageW(state_->thread_id, WM_QUIT, 0, 0) == 0 &&
           GetLastError() == ERROR_INVALID_THREAD_ID && !state_->finished)
      Sleep(1);
    join_or_abandon(thread_, *state_);
  }

  bool halted() const override { return state_->halted; }

  std::expected<void, os::FailedCall> read_kept(const os::KeptFrameReader& read) override {
    std::lock_guard lock(state_->frame_mutex);
    if (!state_->kept || state_->kept->kept() == nullptr)
      return std::unexpected(os::FailedCall{"Map", {0, false, "No frame has arrived yet"}});
    auto result = state_->kept->read(read);
    if (!result) state_->halt();  // a lost device: the next request starts a new capture
    return result;
  }

 private:
  std::shared_ptr<CaptureState> state_;
  std::thread thread_;
};

}  // namespace

std::expected<bool, OsError> Win32GraphicsCapture::is_api_contract_present(std::u16string_view contract,
                                                                           std::uint16_t major) {
  return ask_statics<abi::IApiInformationStatics>(
      u"Windows.Foundation.Metadata.ApiInformation",
      [&](abi::IApiInformationStatics& statics, boolean* present) {
        const HString name(contract);
        return statics.IsApiContractPresentByMajor(name.get(), major, present);
      });
}

std::expected<bool, OsError> Win32GraphicsCapture::is_property_present(std::u16string_view type,
                                                                       std::u16string_view property) {
  return ask_statics<abi::IApiInformationStatics>(
      u"Windows.Foundation.Metadata.ApiInformation",
      [&](abi::IApiInformationStatics& statics, boolean* present) {
        const HString type_name(type);
        const HString property_name(property);
        return statics.IsPropertyPresent(type_name.get(), property_name.get(), present);
      });
}

std::expected<bool, OsError> Win32GraphicsCapture::is_capture_supported() {
  return ask_statics<abi::IGraphicsCaptureSessionStatics>(
      u"Windows.Graphics.Capture.GraphicsCaptureSession",
      [](abi::IGraphicsCaptureSessionStatics& statics, boolean* supported) {
        return statics.IsSupported(supported);
      });
}

std::expected<void, os::FailedCall> Win32GraphicsCapture::request_borderless_access() {
  const ScopedRuntime runtime;
  ComPtr<abi::IGraphicsCaptureAccessStatics> access;
  if (const HRESULT result = activation_factory(u"Windows.Graphics.Capture.GraphicsCaptureAccess", access);
      FAILED(result))
    return std::unexpected(failed_call("RoGetActivationFactory(GraphicsCaptureAccess)", result));
  // The answer is not awaited: releasing the operation does not cancel it, and whatever the user
  // answers only decides whether the system honours IsBorderRequired = false.
  ComPtr<IInspectable> operation;
  if (const HRESULT result = access->RequestAccessAsync(abi::kGraphicsCaptureAccessBorderless, &operation);
      FAILED(result))
    return std::unexpected(failed_call("RequestAccessAsync", result));
  return {};
}

std::expected<std::unique_ptr<os::CaptureSession>, os::FailedCall> Win32GraphicsCapture::start(
    os::CaptureTarget target, const os::CaptureSessionSettings& settings, os::CaptureFrameHandler on_frame) {
  auto state = std::make_shared<CaptureState>();
  state->on_frame = std::move(on_frame);
  std::promise<std::expected<void, os::FailedCall>> started;
  auto reported = started.get_future();
  std::thread thread(run_capture_thread, target, settings, state, std::move(started));
  if (reported.wait_for(std::chrono::milliseconds(kCaptureThreadLimitMs)) != std::future_status::ready) {
    state->halt();
    thread.detach();
    return std::unexpected(os::FailedCall{
        "CreateCaptureSession",
        {0, false,
         "Starting the capture did not finish within " + std::to_string(kCaptureThreadLimitMs) + " ms"}});
  }
  auto result = reported.get();
  if (!result) {
    join_or_abandon(thread, *state);
    return std::unexpected(std::move(result.error()));
  }
  return std::make_unique<Win32CaptureSession>(std::move(state), std::move(thread));
}

}  // namespace sh::win32
