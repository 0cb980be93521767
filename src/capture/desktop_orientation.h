#pragma once

#include <cstdint>
#include <vector>

#include "capture/image/bgra_frame.h"
#include "os/duplication.h"

namespace sh {

// The size of the desktop image that a mapped duplication frame of `width` x `height` shows on an
// output turned by `rotation`: width and height swap for 90 and 270 degrees.
FrameSize desktop_oriented_size(std::uint32_t width, std::uint32_t height, os::OutputRotation rotation);

// The mapped frame turned into the desktop's orientation, written into `pixels` as rows
// top-down without padding, rows spread over the data-parallel pool. A portrait monitor's image
// is mapped in the panel's own (landscape) orientation; without the turn it would be captured
// sideways. Unturned, it is the mapped rows without their padding.
std::vector<std::uint8_t> desktop_oriented_pixels(const os::MappedFrame& mapped, os::OutputRotation rotation,
                                                  std::vector<std::uint8_t> pixels);

}  // namespace sh
