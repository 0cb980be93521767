#pragma once

#include <string_view>

#include "common/json_reply.h"
#include "os/platform.h"

namespace sh {

// The worker of POST /type. Types the text as Unicode key events, down then up for every UTF-16
// unit. When the system refuses an event, the characters not yet entered (a character is entered
// once all of its events went in) are pasted through the clipboard instead, so no character
// appears twice. `length` counts the code points of the whole text.
JsonReply type_text(os::Platform& platform, std::string_view text);

}  // namespace sh
