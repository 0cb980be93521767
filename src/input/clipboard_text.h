#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/clipboard.h"
#include "os/clock.h"

namespace sh {

// The system clipboard's Unicode text. Errors are the clipboard's descriptions.

// The clipboard held open for a few operations; closed when the object ends.
class OpenedClipboard {
 public:
  OpenedClipboard(OpenedClipboard&& other) noexcept;
  OpenedClipboard& operator=(OpenedClipboard&&) = delete;
  ~OpenedClipboard();

  os::Clipboard& operator*() const { return *clipboard_; }
  os::Clipboard* operator->() const { return clipboard_; }

 private:
  friend std::optional<OpenedClipboard> try_open_clipboard(os::Clipboard& clipboard);
  explicit OpenedClipboard(os::Clipboard& clipboard) : clipboard_(&clipboard) {}

  os::Clipboard* clipboard_;  // null once moved from
};

// One attempt to open the clipboard; none when another party holds it.
std::optional<OpenedClipboard> try_open_clipboard(os::Clipboard& clipboard);
// Up to six attempts, 5 ms apart.
std::expected<OpenedClipboard, std::string> open_clipboard(os::Clipboard& clipboard, os::Clock& clock);

// The text as UTF-8; none when the clipboard holds no readable Unicode text.
std::expected<std::optional<std::string>, std::string> read_clipboard_text(const OpenedClipboard& clipboard);
// Empties the clipboard and places the text as its only format.
std::expected<void, std::string> write_clipboard_text(const OpenedClipboard& clipboard,
                                                      std::string_view text);
// Empties the clipboard and offers the text to be rendered when first read, kept out of clipboard
// history, the cloud clipboard and monitors; `on_read` is called once it was read.
std::expected<void, std::string> stage_clipboard_text(const OpenedClipboard& clipboard, std::string_view text,
                                                      std::function<void()> on_read);

}  // namespace sh
