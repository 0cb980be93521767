#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "helper/request/request_content_type.h"

namespace sh {

// The JSON request records of the POST routes. Optional members hold nothing when the member
// was absent or null.
struct KeyRequest {
  std::string key;
};
struct TextRequest {
  std::string text;
};
struct MoveRequest {
  std::int32_t x;
  std::int32_t y;
};
struct ClickRequest {
  std::int32_t x;
  std::int32_t y;
  std::optional<std::string> button;
  std::optional<bool> double_click;
};
struct DragRequest {
  std::int32_t start_x, start_y, end_x, end_y;
  std::optional<std::string> button;
  std::optional<std::uint32_t> steps;
};
struct ScrollRequest {
  std::optional<std::int32_t> x, y;
  std::int32_t delta_y;
};
struct PointRequest {
  std::int32_t x, y;
  std::optional<std::string> window_id, title_query;
};
struct WindowRequest {
  std::optional<std::string> window_id, title_query;
};
struct MonitorRequest {
  std::optional<std::string> monitor_id;
};
struct PreviewRequest {
  std::optional<std::int32_t> max_width, quality;
  std::optional<std::int64_t> interval_ms;
};

// The largest request body read, in bytes.
inline constexpr std::size_t kMaxRequestBodyBytes = 2 * 1024 * 1024;

// Reads a POST body as one record: the content type must be JSON (else 415), the body at most
// kMaxRequestBodyBytes (else 413), the text well-formed JSON (else 400) that fits the record
// (else 422). Rejection texts name the problem and where the reader found it. Instantiated for
// the ten records above.
template <class Record>
std::expected<Record, BodyRejection> parse_json_body(std::optional<std::string_view> content_type,
                                                     std::string_view body);

// The rejection of a body longer than kMaxRequestBodyBytes, which the server stopped reading:
// for a record, its content type's 415 comes first; else 413.
BodyRejection oversized_body_rejection(std::optional<std::string_view> content_type);
// The rejection of a body that could not be read (a malformed chunk, the end of the stream):
// the content type's 415 first; else 400 with the failure's description.
BodyRejection unreadable_body_rejection(std::optional<std::string_view> content_type,
                                        std::string_view description);

// The options of the preview stream, read from its query string.
struct PreviewQuery {
  std::optional<std::int32_t> max_width, quality;
  std::optional<std::int64_t> interval_ms;
};
// Reads `maxWidth`, `quality` and `intervalMs` from a form-encoded query string (the text after
// '?', possibly empty). Never fails: a value that is not a plain decimal integer of the member's
// width is simply not given; when a name repeats, its last value counts.
PreviewQuery preview_query(std::string_view query);

}  // namespace sh
