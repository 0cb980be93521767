#pragma once

#include <optional>
#include <string>

namespace sh::os {

// The system clipboard's Unicode text. Each operation is one attempt; the caller retries.
// Called on the runtime thread only.
class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // OpenClipboard without an owner window; false when another party holds it.
  virtual bool open() = 0;
  virtual void close() = 0;
  // CF_UNICODETEXT up to its terminating zero; none when the format is absent or unreadable.
  // The clipboard must be open.
  virtual std::optional<std::u16string> read_unicode_text() = 0;
  // Empties the clipboard and places the text as CF_UNICODETEXT only. The clipboard must be open.
  virtual bool write_unicode_text(const std::u16string& text) = 0;
};

}  // namespace sh::os
