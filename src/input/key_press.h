#pragma once

#include <string_view>

#include "common/json_reply.h"
#include "input/clipboard_paste.h"
#include "os/platform.h"

namespace sh {

// The worker of POST /press-key. The key is trimmed and ASCII lower-cased, then read as a chord
// (it holds "+"), a key name, a letter or digit, or one character typed as text. The reply
// repeats the key exactly as received. Keys carry the scan codes of the foreground window's
// keyboard layout; a character typed as text may be pasted through `paste`.
JsonReply press_key(os::Platform& platform, ClipboardPaste& paste, std::string_view key);

}  // namespace sh
