#include "os/win32/win32_clipboard_owner.h"

#include <system_error>
#include <utility>

#include "os/win32/win32_global_memory.h"

namespace sh::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"SessionHelperClipboardOwner";

bool register_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<ClipboardOwnerWindow> ClipboardOwnerWindow::create() {
  std::unique_ptr<ClipboardOwnerWindow> owner(new ClipboardOwnerWindow());
  std::promise<HWND> created;
  auto window = created.get_future();
  try {
    owner->thread_ = std::thread([&owner = *owner, &created] { owner.run(created); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  owner->window_ = window.get();
  if (owner->window_ == nullptr) return nullptr;
  return owner;
}

ClipboardOwnerWindow::~ClipboardOwnerWindow() {
  if (!thread_.joinable()) return;
  if (window_ != nullptr) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
  thread_.join();
}

void ClipboardOwnerWindow::stage(std::u16string text, std::function<void()> on_read) {
  std::lock_guard lock(mutex_);
  staged_ = std::move(text);
  on_read_ = std::move(on_read);
}

void ClipboardOwnerWindow::forget() {
  std::lock_guard lock(mutex_);
  staged_.reset();
  on_read_ = nullptr;
}

void ClipboardOwnerWindow::run(std::promise<HWND>& created) {
  thread_id_ = GetCurrentThreadId();
  HWND window = nullptr;
  if (register_window_class(&window_procedure)) {
    window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), this);
  }
  // The window exists, and with it the thread's message queue, before anyone can post WM_QUIT.
  created.set_value(window);
  if (window == nullptr) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  DestroyWindow(window);
}

LRESULT CALLBACK ClipboardOwnerWindow::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                        LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* owner = reinterpret_cast<ClipboardOwnerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner != nullptr && message == WM_RENDERFORMAT) {
    owner->render(static_cast<UINT>(wparam));
    return 0;
  }
  if (owner != nullptr && message == WM_DESTROYCLIPBOARD) {
    owner->forget();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void ClipboardOwnerWindow::render(UINT format) {
  if (format != CF_UNICODETEXT) return;
  std::optional<std::u16string> text;
  std::function<void()> on_read;
  {
    std::lock_guard lock(mutex_);
    text = std::exchange(staged_, std::nullopt);
    on_read = std::exchange(on_read_, nullptr);
  }
  if (!text) return;
  // The reader holds the clipboard open: the data goes in without opening it.
  GlobalMemory memory(text->c_str(), (text->size() + 1) * sizeof(char16_t));
  static_cast<void>(memory.place_on_clipboard(CF_UNICODETEXT));
  if (on_read) on_read();
}

}  // namespace sh::win32
