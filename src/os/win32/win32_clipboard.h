#pragma once

#include "os/clipboard.h"

namespace sh::win32 {

class Win32Clipboard final : public os::Clipboard {
 public:
  bool open() override;
  void close() override;
  std::optional<std::u16string> read_unicode_text() override;
  bool write_unicode_text(const std::u16string& text) override;
};

}  // namespace sh::win32
