#include "helper/request/request_records.h"

#include <array>

#include "helper/request/request_body_reader.h"
#include "helper/request/request_record_shape.h"

namespace sh {
namespace {

using enum MemberKind;

// Each record's JSON shape and how its member values make the record.
template <class Record>
struct RecordLayout;

template <>
struct RecordLayout<KeyRequest> {
  static constexpr std::array<MemberSpec, 1> members{{{"key", text, true}}};
  static constexpr std::string_view name = "KeyRequest";
  static KeyRequest make(const MemberValues& v) { return {required_member<std::string>(v, 0)}; }
};

template <>
struct RecordLayout<TextRequest> {
  static constexpr std::array<MemberSpec, 1> members{{{"text", text, true}}};
  static constexpr std::string_view name = "TextRequest";
  static TextRequest make(const MemberValues& v) { return {required_member<std::string>(v, 0)}; }
};

template <>
struct RecordLayout<MoveRequest> {
  static constexpr std::array<MemberSpec, 2> members{{{"x", i32, true}, {"y", i32, true}}};
  static constexpr std::string_view name = "MoveRequest";
  static MoveRequest make(const MemberValues& v) {
    return {required_member<std::int32_t>(v, 0), required_member<std::int32_t>(v, 1)};
  }
};

template <>
struct RecordLayout<ClickRequest> {
  static constexpr std::array<MemberSpec, 4> members{
      {{"x", i32, true}, {"y", i32, true}, {"button", text, false}, {"doubleClick", boolean, false}}};
  static constexpr std::string_view name = "ClickRequest";
  static ClickRequest make(const MemberValues& v) {
    return {required_member<std::int32_t>(v, 0), required_member<std::int32_t>(v, 1),
            optional_member<std::string>(v, 2), optional_member<bool>(v, 3)};
  }
};

template <>
struct RecordLayout<DragRequest> {
  static constexpr std::array<MemberSpec, 6> members{{{"startX", i32, true},
                                                      {"startY", i32, true},
                                                      {"endX", i32, true},
                                                      {"endY", i32, true},
                                                      {"button", text, false},
                                                      {"steps", u32, false}}};
  static constexpr std::string_view name = "DragRequest";
  static DragRequest make(const MemberValues& v) {
    return {required_member<std::int32_t>(v, 0), required_member<std::int32_t>(v, 1),
            required_member<std::int32_t>(v, 2), required_member<std::int32_t>(v, 3),
            optional_member<std::string>(v, 4),  optional_member<std::uint32_t>(v, 5)};
  }
};

template <>
struct RecordLayout<ScrollRequest> {
  static constexpr std::array<MemberSpec, 3> members{
      {{"x", i32, false}, {"y", i32, false}, {"deltaY", i32, true}}};
  static constexpr std::string_view name = "ScrollRequest";
  static ScrollRequest make(const MemberValues& v) {
    return {optional_member<std::int32_t>(v, 0), optional_member<std::int32_t>(v, 1),
            required_member<std::int32_t>(v, 2)};
  }
};

template <>
struct RecordLayout<PointRequest> {
  static constexpr std::array<MemberSpec, 4> members{
      {{"x", i32, true}, {"y", i32, true}, {"windowId", text, false}, {"titleQuery", text, false}}};
  static constexpr std::string_view name = "PointRequest";
  static PointRequest make(const MemberValues& v) {
    return {required_member<std::int32_t>(v, 0), required_member<std::int32_t>(v, 1),
            optional_member<std::string>(v, 2), optional_member<std::string>(v, 3)};
  }
};

template <>
struct RecordLayout<WindowRequest> {
  static constexpr std::array<MemberSpec, 2> members{
      {{"windowId", text, false}, {"titleQuery", text, false}}};
  static constexpr std::string_view name = "WindowRequest";
  static WindowRequest make(const MemberValues& v) {
    return {optional_member<std::string>(v, 0), optional_member<std::string>(v, 1)};
  }
};

template <>
struct RecordLayout<MonitorRequest> {
  static constexpr std::array<MemberSpec, 1> members{{{"monitorId", text, false}}};
  static constexpr std::string_view name = "MonitorRequest";
  static MonitorRequest make(const MemberValues& v) { return {optional_member<std::string>(v, 0)}; }
};

template <>
struct RecordLayout<PreviewRequest> {
  static constexpr std::array<MemberSpec, 3> members{
      {{"maxWidth", i32, false}, {"quality", i32, false}, {"intervalMs", i64, false}}};
  static constexpr std::string_view name = "PreviewRequest";
  static PreviewRequest make(const MemberValues& v) {
    return {optional_member<std::int32_t>(v, 0), optional_member<std::int32_t>(v, 1),
            optional_member<std::int64_t>(v, 2)};
  }
};

}  // namespace

BodyRejection oversized_body_rejection(std::optional<std::string_view> content_type) {
  if (auto rejected = check_json_content_type(content_type)) return std::move(*rejected);
  return BodyRejection{413, "Failed to buffer the request body: length limit exceeded"};
}

BodyRejection unreadable_body_rejection(std::optional<std::string_view> content_type,
                                        std::string_view description) {
  if (auto rejected = check_json_content_type(content_type)) return std::move(*rejected);
  return BodyRejection{400, "Failed to buffer the request body: " + std::string(description)};
}

template <class Record>
std::expected<Record, BodyRejection> parse_json_body(std::optional<std::string_view> content_type,
                                                     std::string_view body) {
  if (body.size() > kMaxRequestBodyBytes) return std::unexpected(oversized_body_rejection(content_type));
  if (auto rejected = check_json_content_type(content_type)) return std::unexpected(std::move(*rejected));
  using Layout = RecordLayout<Record>;
  const auto values = read_record(RecordShape{Layout::name, Layout::members}, body);
  if (!values) return std::unexpected(body_rejection(values.error(), body));
  return Layout::make(*values);
}

// The records the header names, instantiated here so that the record layouts stay out of it.
#define SH_PARSE_JSON_BODY_FOR(Record)                                                                   \
  template std::expected<Record, BodyRejection> parse_json_body<Record>(std::optional<std::string_view>, \
                                                                        std::string_view)
SH_PARSE_JSON_BODY_FOR(KeyRequest);
SH_PARSE_JSON_BODY_FOR(TextRequest);
SH_PARSE_JSON_BODY_FOR(MoveRequest);
SH_PARSE_JSON_BODY_FOR(ClickRequest);
SH_PARSE_JSON_BODY_FOR(DragRequest);
SH_PARSE_JSON_BODY_FOR(ScrollRequest);
SH_PARSE_JSON_BODY_FOR(PointRequest);
SH_PARSE_JSON_BODY_FOR(WindowRequest);
SH_PARSE_JSON_BODY_FOR(MonitorRequest);
SH_PARSE_JSON_BODY_FOR(PreviewRequest);
#undef SH_PARSE_JSON_BODY_FOR

}  // namespace sh
