#pragma once

#include <string_view>

#include "common/json_reply.h"
#include "input/clipboard_paste.h"
#include "os/platform.h"

namespace sh {

// The worker of POST /type. Types the text as Unicode key events, down then up for every UTF-16
// unit. When the system refuses an event, the characters not yet entered (a character is entered
// once all of its events went in) are pasted through the clipboard instead, so no character
// appears twice; the reply does not wait for the target to read the pasted text. `length` counts
// the code points of the whole text.
JsonReply type_text(os::Platform& platform, ClipboardPaste& paste, std::string_view text);

}  // namespace sh
