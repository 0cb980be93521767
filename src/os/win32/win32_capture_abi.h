#pragma once

// The few Windows Runtime interfaces Windows Graphics Capture needs, declared by hand: MinGW-w64
// ships no Windows.Graphics.Capture headers. Only win32_graphics_capture.cpp includes this file,
// so nothing else in the program depends on the Windows Runtime.
//
// Interface ids and method order are facts of Microsoft's published interface definitions; a
// wrong id fails QueryInterface, a wrong slot calls the wrong method (a crash that no test under
// Wine can catch). Sources, per declaration:
//  [capture.idl]  windows.graphics.capture.idl of the Windows SDK (UniversalApiContract 6 to 19),
//                 as compiled in the SDK's windows.graphics.capture.h (checked against the copy
//                 in Microsoft's win32metadata repository, RecompiledIdlHeaders/winrt).
//  [metadata.idl] windows.foundation.metadata.idl of the Windows SDK (checked against
//                 Microsoft's C++/WinRT projection, Windows.Foundation.Metadata.1.h).
//  [interop.idl]  windows.graphics.capture.interop.idl and windows.graphics.directx.direct3d11.
//                 interop.idl of the Windows SDK (documented on Microsoft Learn under
//                 IGraphicsCaptureItemInterop and IDirect3DDxgiInterfaceAccess).
//  [access]       GraphicsCaptureAccess (UniversalApiContract 12, Windows 10 build 20348): the
//                 statics' id and method as Windows' metadata (Windows.winmd) declares them, as
//                 Microsoft's Rust projection (windows-rs) carries them. Reached only after
//                 ApiInformation reports IsBorderRequired, of the same contract.
//  [session 5/6]  GraphicsCaptureSession.MinUpdateInterval and IncludeSecondaryWindows: both
//                 interfaces are UniversalApiContract 19 (Windows 11 24H2, build 26100) in the
//                 same idl, which also gives their ids. Both are reached only after ApiInformation
//                 reports the property.
// Every method keeps the declared order of its interface. A Windows Runtime interface begins with
// IUnknown's three and IInspectable's three methods (six slots); delegates and the desktop interop
// interfaces derive from IUnknown alone (three).

#include <windows.h>

#include <eventtoken.h>
#include <inspectable.h>
#include <winstring.h>

#include <cstdint>

namespace sh::win32::capture_abi {

// Windows.Graphics.SizeInt32
struct SizeInt32 {
  std::int32_t width;
  std::int32_t height;
};

// Windows.Foundation.TimeSpan: 100-nanosecond units.
struct TimeSpan {
  std::int64_t duration;
};

// Windows.Graphics.DirectX.DirectXPixelFormat: B8G8R8A8UIntNormalized.
inline constexpr std::int32_t kPixelFormatBgra8 = 87;

// Windows.Graphics.DirectX.Direct3D11.IDirect3DDevice [capture.idl: parameter type; its one
// method, Trim, is never called]. {A37624AB-8D5F-4650-9D3E-9EAE3D9BC670}
struct IDirect3DDevice : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Trim() = 0;
};

// Windows.Graphics.DirectX.Direct3D11.IDirect3DSurface [capture.idl: parameter type; only its
// DXGI access is used]. {0BF4A146-13C1-4694-BEE3-7ABF15EAF586}
struct IDirect3DSurface : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Description(void* value) = 0;
};

// IDirect3DDxgiInterfaceAccess [interop.idl]. {A9B3D012-3DF2-4EE3-B8D1-8695F457D3C1}
struct IDirect3DDxgiInterfaceAccess : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetInterface(REFIID iid, void** object) = 0;
};

// IGraphicsCaptureItemInterop [interop.idl]. {3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}
struct IGraphicsCaptureItemInterop : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateForWindow(HWND window, REFIID iid, void** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateForMonitor(HMONITOR monitor, REFIID iid, void** result) = 0;
};

struct IGraphicsCaptureItem;

// TypedEventHandler<GraphicsCaptureItem, Object> [capture.idl: the parameterised interface id the
// SDK header declares for Closed's handler]. {E9C610C0-A68C-5BD9-8021-8589346EEEE2}
struct IItemClosedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IGraphicsCaptureItem* sender, IInspectable* args) = 0;
};

// Windows.Graphics.Capture.IGraphicsCaptureItem [capture.idl].
// {79C3F95B-31F7-4EC2-A464-632EF5D30760}
struct IGraphicsCaptureItem : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(SizeInt32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Closed(IItemClosedHandler* handler,
                                               EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Closed(EventRegistrationToken token) = 0;
};

// Windows.Graphics.Capture.IGraphicsCaptureSession [capture.idl].
// {814E42A9-F70F-4AD7-939B-FDDCC6EB880D}
struct IGraphicsCaptureSession : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE StartCapture() = 0;
};

// IGraphicsCaptureSession2 [capture.idl]. {2C39AE40-7D2E-5044-804E-8B6799D4CF9E}
struct IGraphicsCaptureSession2 : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_IsCursorCaptureEnabled(boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsCursorCaptureEnabled(boolean value) = 0;
};

// IGraphicsCaptureSession3 [capture.idl]. {F2CDD966-22AE-5EA1-9596-3A289344C3BE}
struct IGraphicsCaptureSession3 : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_IsBorderRequired(boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsBorderRequired(boolean value) = 0;
};

// IGraphicsCaptureSession5 [session 5/6]. {67C0EA62-1F85-5061-925A-239BE0AC09CB}
struct IGraphicsCaptureSession5 : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_MinUpdateInterval(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MinUpdateInterval(TimeSpan value) = 0;
};

// IGraphicsCaptureSession6 [session 5/6]. {D7419236-BE20-5E9F-BCD6-C4E98FD6AFDC}
struct IGraphicsCaptureSession6 : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_IncludeSecondaryWindows(boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IncludeSecondaryWindows(boolean value) = 0;
};

// IGraphicsCaptureSessionStatics [capture.idl]. {2224A540-5974-49AA-B232-0882536F4CB5}
struct IGraphicsCaptureSessionStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE IsSupported(boolean* result) = 0;
};

// Windows.Graphics.Capture.IDirect3D11CaptureFrame [capture.idl].
// {FA50C623-38DA-4B32-ACF3-FA9734AD800E}
struct IDirect3D11CaptureFrame : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Surface(IDirect3DSurface** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SystemRelativeTime(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentSize(SizeInt32* value) = 0;
};

struct IDirect3D11CaptureFramePool;

// TypedEventHandler<Direct3D11CaptureFramePool, Object> [capture.idl: the parameterised
// interface id the SDK header declares for FrameArrived's handler].
// {51A947F7-79CF-5A3E-A3A5-1289CFA6DFE8}
struct IFrameArrivedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IDirect3D11CaptureFramePool* sender, IInspectable* args) = 0;
};

// Windows.Graphics.Capture.IDirect3D11CaptureFramePool [capture.idl].
// {24EB6D22-1975-422E-82E7-780DBD8DDF24}
struct IDirect3D11CaptureFramePool : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Recreate(IDirect3DDevice* device, std::int32_t pixel_format,
                                             std::int32_t buffers, SizeInt32 size) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryGetNextFrame(IDirect3D11CaptureFrame** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameArrived(IFrameArrivedHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameArrived(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCaptureSession(IGraphicsCaptureItem* item,
                                                         IGraphicsCaptureSession** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DispatcherQueue(IInspectable** value) = 0;
};

// IDirect3D11CaptureFramePoolStatics2 [capture.idl]. {589B103F-6BBC-5DF5-A991-02E28B3B66D5}
struct IDirect3D11CaptureFramePoolStatics2 : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateFreeThreaded(IDirect3DDevice* device, std::int32_t pixel_format,
                                                       std::int32_t buffers, SizeInt32 size,
                                                       IDirect3D11CaptureFramePool** result) = 0;
};

// Windows.Graphics.Capture.IGraphicsCaptureAccessStatics [access].
// {743ED370-06EC-5040-A58A-901F0F757095}
struct IGraphicsCaptureAccessStatics : IInspectable {
  // `operation` is an IAsyncOperation<AppCapabilityAccessStatus>.
  virtual HRESULT STDMETHODCALLTYPE RequestAccessAsync(std::int32_t request, IInspectable** operation) = 0;
};

// Windows.Graphics.Capture.GraphicsCaptureAccessKind: Borderless.
inline constexpr std::int32_t kGraphicsCaptureAccessBorderless = 0;

// Windows.Foundation.IClosable. {30D5A829-7FA4-4026-83BB-D75BAE4EA99E}
struct IClosable : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// Windows.Foundation.Metadata.IApiInformationStatics [metadata.idl].
// {997439FE-F681-4A11-B416-C13A47E8BA36}
struct IApiInformationStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE IsTypePresent(HSTRING type, boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsMethodPresent(HSTRING type, HSTRING method, boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsMethodPresentWithArity(HSTRING type, HSTRING method, UINT32 arity,
                                                             boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsEventPresent(HSTRING type, HSTRING event, boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsPropertyPresent(HSTRING type, HSTRING property, boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsReadOnlyPropertyPresent(HSTRING type, HSTRING property,
                                                              boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsWriteablePropertyPresent(HSTRING type, HSTRING property,
                                                               boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsEnumNamedValuePresent(HSTRING type, HSTRING value_name,
                                                            boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsApiContractPresentByMajor(HSTRING contract, UINT16 major,
                                                                boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsApiContractPresentByMajorAndMinor(HSTRING contract, UINT16 major,
                                                                        UINT16 minor, boolean* value) = 0;
};

}  // namespace sh::win32::capture_abi

#define SH_CAPTURE_ABI_UUID(type, ...) __CRT_UUID_DECL(sh::win32::capture_abi::type, __VA_ARGS__)
SH_CAPTURE_ABI_UUID(IDirect3DDevice, 0xa37624ab, 0x8d5f, 0x4650, 0x9d, 0x3e, 0x9e, 0xae, 0x3d, 0x9b, 0xc6,
                    0x70)
SH_CAPTURE_ABI_UUID(IDirect3DSurface, 0x0bf4a146, 0x13c1, 0x4694, 0xbe, 0xe3, 0x7a, 0xbf, 0x15, 0xea, 0xf5,
                    0x86)
SH_CAPTURE_ABI_UUID(IDirect3DDxgiInterfaceAccess, 0xa9b3d012, 0x3df2, 0x4ee3, 0xb8, 0xd1, 0x86, 0x95, 0xf4,
                    0x57, 0xd3, 0xc1)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureItemInterop, 0x3628e81b, 0x3cac, 0x4c60, 0xb7, 0xf4, 0x23, 0xce, 0x0e,
                    0x0c, 0x33, 0x56)
SH_CAPTURE_ABI_UUID(IItemClosedHandler, 0xe9c610c0, 0xa68c, 0x5bd9, 0x80, 0x21, 0x85, 0x89, 0x34, 0x6e, 0xee,
                    0xe2)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureItem, 0x79c3f95b, 0x31f7, 0x4ec2, 0xa4, 0x64, 0x63, 0x2e, 0xf5, 0xd3,
                    0x07, 0x60)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSession, 0x814e42a9, 0xf70f, 0x4ad7, 0x93, 0x9b, 0xfd, 0xdc, 0xc6, 0xeb,
                    0x88, 0x0d)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSession2, 0x2c39ae40, 0x7d2e, 0x5044, 0x80, 0x4e, 0x8b, 0x67, 0x99, 0xd4,
                    0xcf, 0x9e)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSession3, 0xf2cdd966, 0x22ae, 0x5ea1, 0x95, 0x96, 0x3a, 0x28, 0x93, 0x44,
                    0xc3, 0xbe)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSession5, 0x67c0ea62, 0x1f85, 0x5061, 0x92, 0x5a, 0x23, 0x9b, 0xe0, 0xac,
                    0x09, 0xcb)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSession6, 0xd7419236, 0xbe20, 0x5e9f, 0xbc, 0xd6, 0xc4, 0xe9, 0x8f, 0xd6,
                    0xaf, 0xdc)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureSessionStatics, 0x2224a540, 0x5974, 0x49aa, 0xb2, 0x32, 0x08, 0x82, 0x53,
                    0x6f, 0x4c, 0xb5)
SH_CAPTURE_ABI_UUID(IDirect3D11CaptureFrame, 0xfa50c623, 0x38da, 0x4b32, 0xac, 0xf3, 0xfa, 0x97, 0x34, 0xad,
                    0x80, 0x0e)
SH_CAPTURE_ABI_UUID(IFrameArrivedHandler, 0x51a947f7, 0x79cf, 0x5a3e, 0xa3, 0xa5, 0x12, 0x89, 0xcf, 0xa6,
                    0xdf, 0xe8)
SH_CAPTURE_ABI_UUID(IDirect3D11CaptureFramePool, 0x24eb6d22, 0x1975, 0x422e, 0x82, 0xe7, 0x78, 0x0d, 0xbd,
                    0x8d, 0xdf, 0x24)
SH_CAPTURE_ABI_UUID(IDirect3D11CaptureFramePoolStatics2, 0x589b103f, 0x6bbc, 0x5df5, 0xa9, 0x91, 0x02, 0xe2,
                    0x8b, 0x3b, 0x66, 0xd5)
SH_CAPTURE_ABI_UUID(IClosable, 0x30d5a829, 0x7fa4, 0x4026, 0x83, 0xbb, 0xd7, 0x5b, 0xae, 0x4e, 0xa9, 0x9e)
SH_CAPTURE_ABI_UUID(IApiInformationStatics, 0x997439fe, 0xf681, 0x4a11, 0xb4, 0x16, 0xc1, 0x3a, 0x47, 0xe8,
                    0xba, 0x36)
SH_CAPTURE_ABI_UUID(IGraphicsCaptureAccessStatics, 0x743ed370, 0x06ec, 0x5040, 0xa5, 0x8a, 0x90, 0x1f, 0x0f,
                    0x75, 0x70, 0x95)
#undef SH_CAPTURE_ABI_UUID
