#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "os/platform.h"

namespace sh {

// Enters the text with ctrl+v through the clipboard: saves the clipboard's text, stages this
// one, pastes 30 ms later, and 30 ms after the chord puts the saved text back (a clipboard that
// held no text keeps the pasted one). Other formats the clipboard held are lost.
std::expected<void, std::string> paste_text(os::Platform& platform, std::string_view text);

}  // namespace sh
