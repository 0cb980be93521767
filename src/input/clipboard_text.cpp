#include "input/clipboard_text.h"

#include <cstdint>

#include "common/text.h"

namespace sh {
namespace {

constexpr int kOpenAttempts = 6;
constexpr std::uint32_t kOpenRetryPauseMs = 5;

constexpr std::string_view kHeldByAnotherParty =
    "The native clipboard is not accessible due to being held by another party.";
constexpr std::string_view kNotConvertible =
    "The image or the text that was about the be transferred to/from the clipboard could not be converted to "
    "the appropriate format.";
constexpr std::string_view kNotPlaced =
    "Unknown error while interacting with the clipboard: Could not place the specified text to the clipboard";

// Keeps the clipboard open for one operation.
class OpenClipboard {
 public:
  explicit OpenClipboard(os::Clipboard& clipboard) : clipboard_(clipboard) {}
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  ~OpenClipboard() { clipboard_.close(); }

 private:
  os::Clipboard& clipboard_;
};

bool open_with_retries(os::Clipboard& clipboard, os::Clock& clock) {
  for (int attempt = 1;; ++attempt) {
    if (clipboard.open()) return true;
    if (attempt == kOpenAttempts) return false;
    clock.sleep_ms(kOpenRetryPauseMs);
  }
}

}  // namespace

std::expected<std::optional<std::string>, std::string> read_clipboard_text(os::Clipboard& clipboard,
                                                                           os::Clock& clock) {
  if (!open_with_retries(clipboard, clock)) return std::unexpected(std::string(kHeldByAnotherParty));
  const OpenClipboard open(clipboard);
  const auto units = clipboard.read_unicode_text();
  if (!units) return std::optional<std::string>();
  auto text = utf16_to_utf8_strict(*units);
  if (!text) return std::unexpected(std::string(kNotConvertible));
  return text;
}

std::expected<void, std::string> write_clipboard_text(os::Clipboard& clipboard, os::Clock& clock,
                                                      std::string_view text) {
  if (!open_with_retries(clipboard, clock)) return std::unexpected(std::string(kHeldByAnotherParty));
  const OpenClipboard open(clipboard);
  if (!clipboard.write_unicode_text(utf8_to_utf16(text))) return std::unexpected(std::string(kNotPlaced));
  return {};
}

}  // namespace sh
