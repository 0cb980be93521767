#include "input/clipboard_text.h"

#include <cstdint>
#include <utility>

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

}  // namespace

OpenedClipboard::OpenedClipboard(OpenedClipboard&& other) noexcept
    : clipboard_(std::exchange(other.clipboard_, nullptr)) {}

OpenedClipboard::~OpenedClipboard() {
  if (clipboard_ != nullptr) clipboard_->close();
}

std::optional<OpenedClipboard> try_open_clipboard(os::Clipboard& clipboard) {
  if (!clipboard.open()) return std::nullopt;
  return OpenedClipboard(clipboard);
}

std::expected<OpenedClipboard, std::string> open_clipboard(os::Clipboard& clipboard, os::Clock& clock) {
  for (int attempt = 1;; ++attempt) {
    if (auto opened = try_open_clipboard(clipboard)) return std::move(*opened);
    if (attempt == kOpenAttempts) return std::unexpected(std::string(kHeldByAnotherParty));
    clock.sleep_ms(kOpenRetryPauseMs);
  }
}

std::expected<std::optional<std::string>, std::string> read_clipboard_text(const OpenedClipboard& clipboard) {
  const auto units = clipboard->read_unicode_text();
  if (!units) return std::optional<std::string>();
  auto text = utf16_to_utf8_strict(*units);
  if (!text) return std::unexpected(std::string(kNotConvertible));
  return text;
}

std::expected<void, std::string> write_clipboard_text(const OpenedClipboard& clipboard,
                                                      std::string_view text) {
  if (!clipboard->write_unicode_text(utf8_to_utf16(text))) return std::unexpected(std::string(kNotPlaced));
  return {};
}

std::expected<void, std::string> stage_clipboard_text(const OpenedClipboard& clipboard, std::string_view text,
                                                      std::function<void()> on_read) {
  if (!clipboard->stage_unicode_text(utf8_to_utf16(text), std::move(on_read))) {
    return std::unexpected(std::string(kNotPlaced));
  }
  return {};
}

}  // namespace sh
