#pragma once

#include <memory>

#include "os/clipboard.h"

namespace sh::win32 {

class ClipboardOwnerWindow;

// The clipboard, opened for an owner window of its own (ClipboardOwnerWindow), made at the first
// opening so that no window exists before the process has set its DPI awareness.
class Win32Clipboard final : public os::Clipboard {
 public:
  Win32Clipboard();
  ~Win32Clipboard() override;
  Win32Clipboard(const Win32Clipboard&) = delete;
  Win32Clipboard& operator=(const Win32Clipboard&) = delete;

  bool open() override;
  void close() override;
  bool is_owner() override;
  std::optional<std::u16string> read_unicode_text() override;
  bool write_unicode_text(const std::u16string& text) override;
  bool stage_unicode_text(const std::u16string& text, std::function<void()> on_read) override;

 private:
  std::unique_ptr<ClipboardOwnerWindow> owner_;
};

}  // namespace sh::win32
