#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/windowing.h"

namespace sh {

// The most child records a reply lists.
inline constexpr std::size_t kMaxChildRecords = 12;

// Records of the target's visible descendants in the order the system enumerates them, at most
// kMaxChildRecords. A descendant with an empty rectangle is left out; one whose rectangle
// cannot be read is kept. Empty for window 0.
nlohmann::json child_window_records(os::Windowing& windowing, os::WindowHandle target,
                                    os::WindowHandle focus);

// The focus window's top-level window when that is neither the target nor the focus window,
// else the target itself when it is not the focus window: zero or one record.
nlohmann::json ancestor_records(os::Windowing& windowing, os::WindowHandle focus, os::WindowHandle target);

}  // namespace sh
