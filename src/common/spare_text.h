#pragma once

#include <string>

namespace sh {

// One large text buffer per thread, handed on from a reply whose bytes have gone out to the next
// large text the thread writes (a screenshot's base64 text): memory the thread already holds,
// where a fresh buffer would cost a page fault for every 4 KiB written.

// The kept buffer, empty, or an empty string when none is kept.
std::string take_spare_text();

// Keeps the buffer of `text` when it is large and larger than the one kept.
void keep_spare_text(std::string&& text);

}  // namespace sh
