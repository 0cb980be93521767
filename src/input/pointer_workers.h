#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/geometry.h"
#include "common/json_reply.h"
#include "os/platform.h"

namespace sh {

// The workers of POST /move, /click, /drag and /scroll. Coordinates are virtual-screen pixels;
// replies echo the request's values. Each event is one SendInput call; a failed event ends the
// request with its error, after any button the request still holds has been released.

JsonReply pointer_move(os::Platform& platform, Point point);

// Down and up at once; a double click pauses 60 ms before its second down and up.
JsonReply pointer_click(os::Platform& platform, Point point, std::string_view button, bool double_click);

// Presses at the start, places the pointer at 1 to 64 interpolated points (10 when not given),
// pausing 8 ms after each, and releases at the end.
JsonReply pointer_drag(os::Platform& platform, Point start, Point end, std::string_view button,
                       std::optional<std::uint32_t> steps);

// Moves only when both coordinates are given; one wheel event of at most 10 notches either way.
// The coordinates stay apart: the reply echoes each as given, a lone one included.
JsonReply pointer_scroll(os::Platform& platform, std::optional<std::int32_t> x, std::optional<std::int32_t> y,
                         std::int32_t delta_y);

}  // namespace sh
