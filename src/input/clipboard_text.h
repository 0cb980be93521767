#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "os/clipboard.h"
#include "os/clock.h"

namespace sh {

// The system clipboard's Unicode text. Each operation opens the clipboard (up to six attempts,
// 5 ms apart) and closes it again before returning. Errors are the clipboard's descriptions.

// The text as UTF-8; none when the clipboard holds no readable Unicode text.
std::expected<std::optional<std::string>, std::string> read_clipboard_text(os::Clipboard& clipboard,
                                                                           os::Clock& clock);
// Empties the clipboard and places the text as its only format.
std::expected<void, std::string> write_clipboard_text(os::Clipboard& clipboard, os::Clock& clock,
                                                      std::string_view text);

}  // namespace sh
