#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/duplication.h"
#include "os/graphics_capture.h"
#include "os/types.h"

namespace sh::sim {

// A live GDI object of the simulated desktop.
struct SimGdiObject {
  enum class Kind { screen_dc, memory_dc, dib_section, icon_bitmap };
  Kind kind = Kind::screen_dc;
  os::GdiHandle selected = 0;        // memory_dc: the object selected into it
  std::int32_t width = 0;            // dib_section
  std::int32_t height = 0;           // dib_section
  std::vector<std::uint8_t> pixels;  // dib_section: top-down BGRA, never resized
};

// How often each creating or copying GDI call succeeded.
struct SimGdiCounters {
  std::uint32_t screen_dcs = 0;
  std::uint32_t memory_dcs = 0;
  std::uint32_t dib_sections = 0;
  std::uint32_t bit_blts = 0;
  std::uint32_t cursors_drawn = 0;
};

// The mouse cursor's image: a solid block whose hotspot sits at the pointer position
// (SimInputState's cursor_x, cursor_y; shown when its cursor_showing is set).
struct SimCursorShape {
  os::GdiHandle handle = 0x7F00;
  std::int32_t hotspot_x = 0;
  std::int32_t hotspot_y = 0;
  std::int32_t width = 4;
  std::int32_t height = 4;
  std::uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB
};

// GDI screen copying: the objects handed out, counters, the cursor, and failure knobs.
struct SimGdiState {
  std::map<os::GdiHandle, SimGdiObject> objects;
  os::GdiHandle next_handle = 0x1000;
  SimGdiCounters counters;
  // Calls that real GDI would refuse or that leak: unknown or wrong handles, deleting a bitmap
  // that is still selected, deleting a stock object.
  std::vector<std::string> misuse;

  bool get_dc_fails = false;
  bool create_compatible_dc_fails = false;
  std::optional<OsError> create_dib_section_error;  // fails, leaving this as the last error
  bool dib_section_without_bits = false;            // succeeds with a bitmap but no memory
  bool select_object_fails = false;
  std::uint32_t bit_blt_failures = 0;  // the next n BitBlt calls fail

  SimCursorShape cursor;
  bool cursor_info_fails = false;
  std::optional<std::uint32_t> cursor_flags;  // replaces the flags that cursor_showing gives
  bool icon_info_fails = false;
  bool icon_has_color_bitmap = true;  // false: a monochrome cursor, whose colour bitmap is 0
};

// One scripted answer of AcquireNextFrame, and for a frame, of the mapping that follows.
struct SimAcquireOutcome {
  os::AcquireOutcome kind = os::AcquireOutcome::frame;
  // frame: its size as mapped (0 x 0: the monitor's, in the panel's orientation), BGRA pixels
  // without padding as mapped (empty: painted from the windows and turned to the panel's
  // orientation), padding bytes after each mapped row, and an error that fails the mapping.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint32_t row_padding = 0;
  std::optional<os::FailedCall> map_error;
  os::FailedCall error;                // when kind is device_lost or error
  std::int64_t last_present_time = 1;  // frame: 0 when the desktop image was not updated
  os::FrameUpdates updates;            // frame: what it reports changed, true or not
};

// Desktop duplication: scripted outcomes, what the duplications were asked, and failure knobs.
struct SimDuplicationState {
  // Answers of acquisitions in order, over every duplication; when it runs dry, `idle_outcome`.
  std::deque<SimAcquireOutcome> script;
  // A frame painted from the windows, unless given pixels. Pixels without padding are mapped in
  // place while a duplication holds the frame: change them between captures (or from inside an
  // acquisition, as the benchmark does), not while one is copying the mapping.
  SimAcquireOutcome idle_outcome;

  // The rotation every duplication reports: the monitor's desktop image is the mapped image
  // turned clockwise by it.
  os::OutputRotation rotation = os::OutputRotation::identity;

  std::uint32_t open_failures = 0;  // the next n openings fail with `open_error`
  os::FailedCall open_error{"DuplicateOutput1", {0x80004001, true, "Not implemented"}};

  std::vector<os::MonitorHandle> opened;  // the monitor of every opening that succeeded
  std::uint32_t open_attempts = 0;
  // The monitor of every duplication not yet released; opening one of them again fails with
  // E_INVALIDARG, as a process may duplicate an output only once.
  std::vector<os::MonitorHandle> live;
  std::vector<std::uint32_t> acquire_timeouts_ms;  // the timeout of every acquisition, in order
  std::uint32_t frames_released = 0;
  std::uint32_t maps = 0;
};

// One frame a capture session delivers, `delay` after the one before (after the start for the
// first), on virtual time.
struct SimCaptureDelivery {
  std::chrono::milliseconds delay{20};
  // The content size: 0 x 0 is the target's size at delivery time. Painted from the screen over
  // the target's rectangle from its top-left corner.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  os::CapturePixelFormat format = os::CapturePixelFormat::bgra8;
  std::uint32_t row_padding = 0;            // bytes after each mapped row
  std::optional<os::FailedCall> map_error;  // reading this frame fails
  bool closes_item = false;                 // instead of a frame, the item's Closed event: the session halts
};

// What one session start asked for.
struct SimCaptureStart {
  os::CaptureTarget target;
  os::CaptureSessionSettings settings;
};

// Windows Graphics Capture: the platform's answers, the frames every new session delivers, and
// what the sessions did.
struct SimGraphicsCaptureState {
  std::optional<OsError> contract_query_error;  // IsApiContractPresent fails
  bool contract_present = true;
  std::optional<OsError> supported_query_error;  // IsSupported fails
  bool capture_supported = true;
  std::optional<OsError> property_query_error;    // IsPropertyPresent fails
  std::vector<std::u16string> absent_properties;  // GraphicsCaptureSession properties missing

  std::uint32_t start_failures = 0;  // the next n starts fail with `start_error`
  os::FailedCall start_error{"CreateForMonitor", {0x80040154, true, "Class not registered"}};
  // The frames of each new session, in order; after the last, the screen stays unchanged.
  std::vector<SimCaptureDelivery> deliveries{SimCaptureDelivery{}};

  std::optional<os::FailedCall> borderless_request_error;  // RequestAccessAsync fails
  std::uint32_t borderless_requests = 0;

  std::vector<SimCaptureStart> starts;  // every start that succeeded
  std::uint32_t live_sessions = 0;
  std::uint32_t frames_delivered = 0;
  std::uint32_t frames_read = 0;             // kept frames mapped and handed to a reader
  std::uint32_t pool_recreations = 0;        // frames whose size differed from the pool's
  std::vector<std::string> callback_errors;  // each halted its session
};

// Screen copying, desktop duplication and graphics capture scripts.
struct SimCaptureState {
  std::uint32_t background_color = 0xFF204060;  // desktop colour where no window is, 0xAARRGGBB
  SimGdiState gdi;
  SimDuplicationState duplication;
  SimGraphicsCaptureState graphics;
};

}  // namespace sh::sim
