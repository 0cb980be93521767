#include "capture/capture_failure_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace sh {
namespace {

struct KindCase {
  std::string text;
  std::string tag;
};

class CaptureFailureKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(CaptureFailureKind, TagsTheText) {
  EXPECT_EQ(capture_failure_kind(GetParam().text), GetParam().tag);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CaptureFailureKind,
    ::testing::Values(
        KindCase{"DXGI duplication did not yield a frame yet", "dxgi_no_frame"},
        KindCase{"WGC window capture did not yield a frame yet", "dxgi_no_frame"},
        KindCase{"Capture TimeOut", "dxgi_no_frame"},
        KindCase{
            "DXGI duplication failed after reset: Duplication access lost; the duplication must be recreated",
            "dxgi_access_lost"},
        // An earlier rule wins over a later one in the same text.
        KindCase{"Failed to map DXGI frame buffer after reset: access lost", "dxgi_access_lost"},
        KindCase{"Failed to resolve DXGI monitor 2: invalid raw monitor handle", "dxgi_monitor_lookup"},
        KindCase{"Invalid monitor id", "dxgi_monitor_lookup"},
        KindCase{"Failed to initialize DXGI duplication for monitor 1: DuplicateOutput1: Not implemented "
                 "(0x80004001)",
                 "dxgi_init"},
        KindCase{"Failed to map DXGI frame buffer: Map: The parameter is incorrect. (0x80070057)",
                 "dxgi_map"},
        KindCase{"Failed to map DXGI frame buffer after reset: CreateTexture2D: 0x887A0005", "dxgi_map"},
        KindCase{"DXGI duplication failed: AcquireNextFrame timed out", "dxgi_duplication"},
        KindCase{"DXGI duplication failed after reset: AcquireNextFrame: 0x887A0026", "dxgi_duplication"},
        KindCase{"Desktop Duplication is unavailable", "dxgi_duplication"}));

INSTANTIATE_TEST_SUITE_P(
    Slugs, CaptureFailureKind,
    ::testing::Values(
        KindCase{"BGRA frame dimensions overflow for DXGI monitor frame", "bgra_frame_dimensions_overflow_f"},
        KindCase{"Failed to initialize WGC monitor capture for 1: Class not registered (0x80040154)",
                 "failed_to_initialize_wgc_monitor"},
        KindCase{"Window not found", "window_not_found"},
        KindCase{"a\tb\nc\rd\fe f-g/h:i", "a_b_c_d_e_f_g_h_i"},
        // "_" itself, other punctuation, a vertical tab and non-ASCII characters are dropped.
        KindCase{"snake_case (x)\vy", "snakecase_xy"},
        KindCase{"\xC3\x9C"
                 "ber-Fenster: \xC3\xA9",
                 "ber_fenster"},
        KindCase{"  --a  ::  b//  ", "a_b"},
        // Cut at 32 characters, even right after a separator.
        KindCase{"abcdefghijklmnopqrstuvwxyz01234 56789", "abcdefghijklmnopqrstuvwxyz01234_"},
        KindCase{"", ""}, KindCase{"()[]", ""}));

}  // namespace
}  // namespace sh
