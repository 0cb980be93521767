#include "helper/request/request_records.h"

#include <gtest/gtest.h>

namespace sh {
namespace {

template <class T>
std::string shown(const std::optional<T>& value) {
  if (!value) return "-";
  if constexpr (std::is_same_v<T, std::string>)
    return "\"" + *value + "\"";
  else if constexpr (std::is_same_v<T, bool>)
    return *value ? "true" : "false";
  else
    return std::to_string(*value);
}

std::string shown(const KeyRequest& r) {
  return "key=\"" + r.key + "\"";
}
std::string shown(const TextRequest& r) {
  return "text=\"" + r.text + "\"";
}
std::string shown(const MoveRequest& r) {
  return "x=" + std::to_string(r.x) + " y=" + std::to_string(r.y);
}
std::string shown(const ClickRequest& r) {
  return "x=" + std::to_string(r.x) + " y=" + std::to_string(r.y) + " button=" + shown(r.button) +
         " doubleClick=" + shown(r.double_click);
}
std::string shown(const DragRequest& r) {
  return std::to_string(r.start_x) + "," + std::to_string(r.start_y) + "->" + std::to_string(r.end_x) + "," +
         std::to_string(r.end_y) + " button=" + shown(r.button) + " steps=" + shown(r.steps);
}
std::string shown(const ScrollRequest& r) {
  return "x=" + shown(r.x) + " y=" + shown(r.y) + " deltaY=" + std::to_string(r.delta_y);
}
std::string shown(const PointRequest& r) {
  return "x=" + std::to_string(r.x) + " y=" + std::to_string(r.y) + " windowId=" + shown(r.window_id) +
         " titleQuery=" + shown(r.title_query);
}
std::string shown(const WindowRequest& r) {
  return "windowId=" + shown(r.window_id) + " titleQuery=" + shown(r.title_query);
}
std::string shown(const MonitorRequest& r) {
  return "monitorId=" + shown(r.monitor_id);
}
std::string shown(const PreviewRequest& r) {
  return "maxWidth=" + shown(r.max_width) + " quality=" + shown(r.quality) +
         " intervalMs=" + shown(r.interval_ms);
}

// "ok <record>" or "<status> <text>".
template <class Record>
std::string outcome(std::optional<std::string_view> content_type, std::string_view body) {
  const auto record = parse_json_body<Record>(content_type, body);
  if (!record) return std::to_string(record.error().status) + " " + record.error().text;
  return "ok " + shown(*record);
}

std::string outcome_as(std::string_view record, std::optional<std::string_view> content_type,
                       std::string_view body) {
  if (record == "KeyRequest") return outcome<KeyRequest>(content_type, body);
  if (record == "TextRequest") return outcome<TextRequest>(content_type, body);
  if (record == "MoveRequest") return outcome<MoveRequest>(content_type, body);
  if (record == "ClickRequest") return outcome<ClickRequest>(content_type, body);
  if (record == "DragRequest") return outcome<DragRequest>(content_type, body);
  if (record == "ScrollRequest") return outcome<ScrollRequest>(content_type, body);
  if (record == "PointRequest") return outcome<PointRequest>(content_type, body);
  if (record == "WindowRequest") return outcome<WindowRequest>(content_type, body);
  if (record == "MonitorRequest") return outcome<MonitorRequest>(content_type, body);
  if (record == "PreviewRequest") return outcome<PreviewRequest>(content_type, body);
  ADD_FAILURE() << "no record " << record;
  return "";
}

const std::string kSyntax = "400 Failed to parse the request body as JSON: ";
const std::string kMismatch = "422 Failed to deserialize the JSON body into the target type: ";
const std::string kJson = "application/json";

struct BodyCase {
  std::string record;
  std::optional<std::string> content_type;
  std::string body;
  std::string expected;
};

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::vector<BodyCase> body_cases() {
  const std::string big_text(kMaxRequestBodyBytes - 11, 'a');  // with {"key":""} and one blank: the limit
  return {
      // The reader's texts and positions, for /move.
      {"MoveRequest", kJson, "", kSyntax + "EOF while parsing a value at line 1 column 0"},
      {"MoveRequest", kJson, R"({"x":1})", kMismatch + "missing field `y` at line 1 column 7"},
      {"MoveRequest", kJson, R"({})", kMismatch + "missing field `x` at line 1 column 2"},
      {"MoveRequest", kJson, R"({"x":1.5,"y":2})",
       kMismatch + "x: invalid type: floating point `1.5`, expected i32 at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":"10","y":2})",
       kMismatch + "x: invalid type: string \"10\", expected i32 at line 1 column 9"},
      {"MoveRequest", kJson, R"({"x":2147483648,"y":2})",
       kMismatch + "x: invalid value: integer `2147483648`, expected i32 at line 1 column 15"},
      {"MoveRequest", kJson, R"({"x":null,"y":2})",
       kMismatch + "x: invalid type: null, expected i32 at line 1 column 9"},
      {"MoveRequest", kJson, R"({"x":[1],"y":2})",
       kMismatch + "x: invalid type: sequence, expected i32 at line 1 column 5"},
      {"MoveRequest", kJson, R"({"x":1,"x":2,"y":3})", kMismatch + "duplicate field `x` at line 1 column 10"},
      {"MoveRequest", kJson, R"([1])",
       kMismatch + "invalid length 1, expected struct MoveRequest with 2 elements at line 1 column 3"},
      {"MoveRequest", kJson, R"([1.5,2])",
       kMismatch + "[0]: invalid type: floating point `1.5`, expected i32 at line 1 column 4"},
      {"MoveRequest", kJson, R"([1,2,3])", kSyntax + "trailing characters at line 1 column 6"},
      {"MoveRequest", kJson, R"(5)",
       kMismatch + "invalid type: integer `5`, expected struct MoveRequest at line 1 column 1"},
      {"MoveRequest", kJson, R"({"x":1,"y":2} x)", kSyntax + "trailing characters at line 1 column 15"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":tru})", kSyntax + "z: expected ident at line 1 column 21"},
      {"MoveRequest", kJson, R"({"x":"a\u00adb","y":1})",
       kMismatch + "x: invalid type: string \"a\\u{ad}b\", expected i32 at line 1 column 15"},

      // Content types.
      {"WindowRequest", std::nullopt, "{}", "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "text/plain", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "application/json; charset=utf-8", R"({"x":1,"y":2})", "ok x=1 y=2"},
      {"MoveRequest", "Application/JSON;charset=\"utf-8\"", R"({"x":1,"y":2})", "ok x=1 y=2"},
      {"MoveRequest", "application/vnd.mirovale.move+json", R"({"x":1,"y":2})", "ok x=1 y=2"},
      {"MoveRequest", "application/jsonp", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "text/json", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "application/geojson", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "application/json+zip", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},
      {"MoveRequest", "application", R"({"x":1,"y":2})",
       "415 Expected request with `Content-Type: application/json`"},

      // Body size: the limit is inclusive, and the content type is judged first.
      {"KeyRequest", kJson, R"({"key":")" + big_text + R"("} )", "ok key=\"" + big_text + "\""},
      {"KeyRequest", kJson, R"({"key":")" + big_text + R"("}  )",
       "413 Failed to buffer the request body: length limit exceeded"},
      {"KeyRequest", "text/plain", R"({"key":")" + big_text + R"("}  )",
       "415 Expected request with `Content-Type: application/json`"},

      // Accepted records.
      {"WindowRequest", kJson, "{}", "ok windowId=- titleQuery=-"},
      {"WindowRequest", kJson, R"({"windowId":"42","titleQuery":null})", "ok windowId=\"42\" titleQuery=-"},
      {"ClickRequest", kJson, R"({"x":1,"y":2,"extra":[1,[2,{"a":null}],"s"]})",
       "ok x=1 y=2 button=- doubleClick=-"},
      {"ClickRequest", kJson, R"([5,6,null,true])", "ok x=5 y=6 button=- doubleClick=true"},
      {"MoveRequest", kJson, "{\"x\":1,\"y\":2}\r\n", "ok x=1 y=2"},
      {"MoveRequest", kJson, "{\"x\":\r\n5,\"y\":2}", "ok x=5 y=2"},
      {"ClickRequest", kJson,
       " {\n\t\"doubleClick\" : false ,\r\n \"y\":-7,\"x\":0 , \"button\":\"right\"}\n ",
       "ok x=0 y=-7 button=\"right\" doubleClick=false"},
      {"DragRequest", kJson, R"({"startX":1,"startY":2,"endX":3,"endY":4,"steps":4294967295})",
       "ok 1,2->3,4 button=- steps=4294967295"},
      {"ScrollRequest", kJson, R"({"x":null,"deltaY":-120})", "ok x=- y=- deltaY=-120"},
      {"PointRequest", kJson, R"({"x":-2147483648,"y":2147483647,"titleQuery":"Note"})",
       "ok x=-2147483648 y=2147483647 windowId=- titleQuery=\"Note\""},
      {"MonitorRequest", kJson, R"({"monitorId":"2"})", "ok monitorId=\"2\""},
      {"PreviewRequest", kJson, R"({"maxWidth":640,"quality":70,"intervalMs":-9223372036854775808})",
       "ok maxWidth=640 quality=70 intervalMs=-9223372036854775808"},
      {"TextRequest", kJson, R"({"text":"a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00"})",
       "ok text=\"a\"b\\c/d\b\f\n\r\t\u00e9\U0001F600\""},
      {"MoveRequest", kJson, R"({"\u0078":1,"y":2})", "ok x=1 y=2"},
      {"KeyRequest", kJson, "{\"key\":\"ok\",\"extra\":\"\xff\"}", "ok key=\"ok\""},

      // Mismatches.
      {"DragRequest", kJson, R"({"startX":1,"startY":2,"endX":3,"endY":4,"steps":-1})",
       kMismatch + "steps: invalid value: integer `-1`, expected u32 at line 1 column 51"},
      {"WindowRequest", kJson, R"({"windowId":5})",
       kMismatch + "windowId: invalid type: integer `5`, expected a string at line 1 column 13"},
      {"ClickRequest", kJson, R"({"x":1,"y":2,"doubleClick":"yes"})",
       kMismatch + "doubleClick: invalid type: string \"yes\", expected a boolean at line 1 column 32"},
      {"MoveRequest", kJson, R"({"x":true,"y":2})",
       kMismatch + "x: invalid type: boolean `true`, expected i32 at line 1 column 9"},
      {"MoveRequest", kJson, R"({"x":{},"y":2})",
       kMismatch + "x: invalid type: map, expected i32 at line 1 column 5"},
      {"MoveRequest", kJson, R"({"x":-2147483649,"y":2})",
       kMismatch + "x: invalid value: integer `-2147483649`, expected i32 at line 1 column 16"},
      {"MoveRequest", kJson, R"({"x":-0,"y":2})",
       kMismatch + "x: invalid type: floating point `-0.0`, expected i32 at line 1 column 7"},
      {"MoveRequest", kJson, R"({"x":1.0,"y":2})",
       kMismatch + "x: invalid type: floating point `1.0`, expected i32 at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":1e300,"y":2})",
       kMismatch + "x: invalid type: floating point `1e300`, expected i32 at line 1 column 10"},
      {"MoveRequest", kJson, R"({"x":18446744073709551615,"y":2})",
       kMismatch + "x: invalid value: integer `18446744073709551615`, expected i32 at line 1 column 25"},
      {"MoveRequest", kJson, R"({"x":"\u007f","y":1})",
       kMismatch + "x: invalid type: string \"\\u{7f}\", expected i32 at line 1 column 13"},
      {"MoveRequest", kJson, "{\"x\":\"\u00e9'\U0001F600\u200b\u2028\u0301\u00a0 \u0085\",\"y\":1}",
       kMismatch + "x: invalid type: string \"\u00e9'\U0001F600\\u{200b}\\u{2028}\\u{301}\\u{a0} \\u{85}\", "
                   "expected i32 at line 1 column 27"},
      {"MoveRequest", kJson, R"({"x":"\ue000\ufdd0\ud83d\ude00","y":1})",
       kMismatch +
           "x: invalid type: string \"\\u{e000}\\u{fdd0}\U0001F600\", expected i32 at line 1 column 31"},
      {"MoveRequest", kJson, R"({"x":18446744073709551616,"y":2})",
       kMismatch +
           "x: invalid type: floating point `1.8446744073709552e19`, expected i32 at line 1 column 25"},
      {"MoveRequest", kJson, R"({"x":"a\"b\n","y":2})",
       kMismatch + "x: invalid type: string \"a\\\"b\\n\", expected i32 at line 1 column 13"},
      {"MoveRequest", kJson, "{\n  \"x\": 1,\n  \"y\": \"a\"\n}",
       kMismatch + "y: invalid type: string \"a\", expected i32 at line 3 column 10"},
      {"MoveRequest", kJson, R"({"x":1,"x" :2})", kMismatch + "duplicate field `x` at line 1 column 11"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"x":"late"})",
       kMismatch + "duplicate field `x` at line 1 column 16"},
      {"MoveRequest", kJson, R"({"x":"10","y":})",
       kMismatch + "x: invalid type: string \"10\", expected i32 at line 1 column 9"},
      {"MoveRequest", kJson, R"("hi")",
       kMismatch + "invalid type: string \"hi\", expected struct MoveRequest at line 1 column 4"},
      {"MoveRequest", kJson, R"(null)",
       kMismatch + "invalid type: null, expected struct MoveRequest at line 1 column 4"},
      {"MoveRequest", kJson, R"([])",
       kMismatch + "invalid length 0, expected struct MoveRequest with 2 elements at line 1 column 2"},
      {"KeyRequest", kJson, R"([])",
       kMismatch + "invalid length 0, expected struct KeyRequest with 1 element at line 1 column 2"},
      {"MoveRequest", kJson, R"([null,2])",
       kMismatch + "[0]: invalid type: null, expected i32 at line 1 column 5"},
      {"MoveRequest", kJson, R"([1,[2]])",
       kMismatch + "[1]: invalid type: sequence, expected i32 at line 1 column 3"},
      {"PreviewRequest", kJson, R"({"intervalMs":9223372036854775808})",
       kMismatch +
           "intervalMs: invalid value: integer `9223372036854775808`, expected i64 at line 1 column 33"},
      {"PreviewRequest", kJson, R"({"intervalMs":-9223372036854775809})",
       kMismatch + "intervalMs: invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 "
                   "column 34"},

      // Malformed text.
      {"MoveRequest", kJson, "   ", kSyntax + "EOF while parsing a value at line 1 column 3"},
      {"MoveRequest", kJson, "]", kSyntax + "expected value at line 1 column 1"},
      {"MoveRequest", kJson, "\xef\xbb\xbf{\"x\":1,\"y\":2}", kSyntax + "expected value at line 1 column 1"},
      {"MoveRequest", kJson, R"({)", kSyntax + "EOF while parsing an object at line 1 column 1"},
      {"MoveRequest", kJson, R"({1:2})", kSyntax + "key must be a string at line 1 column 2"},
      {"MoveRequest", kJson, R"({"x")", kSyntax + "EOF while parsing an object at line 1 column 4"},
      {"MoveRequest", kJson, R"({"x" 1})", kSyntax + "expected `:` at line 1 column 6"},
      {"MoveRequest", kJson, R"({"x":1,"zz" )", kSyntax + "EOF while parsing an object at line 1 column 12"},
      {"MoveRequest", kJson, R"({"x":1,"zz":1 2})", kSyntax + "expected `,` or `}` at line 1 column 15"},
      {"MoveRequest", kJson, R"({"x":tr)", kSyntax + "x: EOF while parsing a value at line 1 column 7"},
      {"MoveRequest", kJson, R"({"x":-01,"y":2})", kSyntax + "x: invalid number at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":)", kSyntax + "x: EOF while parsing a value at line 1 column 5"},
      {"MoveRequest", kJson, R"({"x":})", kSyntax + "x: expected value at line 1 column 6"},
      {"MoveRequest", kJson, R"({"x":1 "y":2})", kSyntax + "expected `,` or `}` at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":1,})", kSyntax + "trailing comma at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":1,)", kSyntax + "EOF while parsing a value at line 1 column 7"},
      {"MoveRequest", kJson, R"({"x":1,"y":2)", kSyntax + "EOF while parsing an object at line 1 column 12"},
      {"MoveRequest", kJson, R"([1)", kSyntax + "EOF while parsing a list at line 1 column 2"},
      {"MoveRequest", kJson, R"([1,)", kSyntax + "EOF while parsing a value at line 1 column 3"},
      {"MoveRequest", kJson, R"([1,])", kSyntax + "trailing comma at line 1 column 4"},
      {"MoveRequest", kJson, R"([1 2])", kSyntax + "expected `,` or `]` at line 1 column 4"},
      {"MoveRequest", kJson, R"([1,2,])", kSyntax + "trailing comma at line 1 column 6"},
      {"MoveRequest", kJson, R"([1,2,)", kSyntax + "trailing characters at line 1 column 5"},
      {"MoveRequest", kJson, R"([1,2 3])", kSyntax + "trailing characters at line 1 column 6"},
      {"MoveRequest", kJson, R"([1,2)", kSyntax + "EOF while parsing a list at line 1 column 4"},
      {"MoveRequest", kJson, std::string(R"({"x":1,"y":2})") + '\0',
       kSyntax + "trailing characters at line 1 column 14"},
      {"MoveRequest", kJson, R"({"x":01,"y":2})", kSyntax + "x: invalid number at line 1 column 7"},
      {"MoveRequest", kJson, R"({"x":-,"y":2})", kSyntax + "x: invalid number at line 1 column 7"},
      {"MoveRequest", kJson, R"({"x":-)", kSyntax + "x: EOF while parsing a value at line 1 column 6"},
      {"MoveRequest", kJson, R"({"x":1.})", kSyntax + "x: invalid number at line 1 column 8"},
      {"MoveRequest", kJson, R"({"x":1e400,"y":2})", kSyntax + "x: number out of range at line 1 column 10"},
      {"MoveRequest", kJson, R"({"x":nul})", kSyntax + "x: expected ident at line 1 column 9"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":[1,]})", kSyntax + "z: expected value at line 1 column 21"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":{"a":1,}})",
       kSyntax + "z: key must be a string at line 1 column 25"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":[1 2]})",
       kSyntax + "z: expected `,` or `]` at line 1 column 21"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":{"a" 1}})", kSyntax + "z: expected `:` at line 1 column 23"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":-})", kSyntax + "z: invalid number at line 1 column 19"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":-)", kSyntax + "z: invalid number at line 1 column 18"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"z":[)",
       kSyntax + "z: EOF while parsing a list at line 1 column 18"},
      {"KeyRequest", kJson, R"({"key":"a)", kSyntax + "key: EOF while parsing a string at line 1 column 9"},
      {"KeyRequest", kJson, R"({"key":"\q"})", kSyntax + "key: invalid escape at line 1 column 10"},
      {"KeyRequest", kJson, R"({"key":"\u12"})", kSyntax + "key: invalid escape at line 1 column 14"},
      {"KeyRequest", kJson, R"({"key":"\u12")",
       kSyntax + "key: EOF while parsing a string at line 1 column 13"},
      {"KeyRequest", kJson, R"({"key":"\udc00"})",
       kSyntax + "key: lone leading surrogate in hex escape at line 1 column 14"},
      {"KeyRequest", kJson, R"({"key":"\ud800x"})",
       kSyntax + "key: unexpected end of hex escape at line 1 column 15"},
      {"KeyRequest", kJson, R"({"key":"\ud800\u0041"})",
       kSyntax + "key: lone leading surrogate in hex escape at line 1 column 20"},
      {"KeyRequest", kJson, "{\"key\":\"a\tb\"}",
       kSyntax + "key: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 10"},
      {"KeyRequest", kJson, "{\"key\":\"a\",\"z\":\"\t\"}",
       kSyntax + "z: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 16"},
      {"KeyRequest", kJson, "{\"key\":\"\xff\"}",
       kSyntax + "key: invalid unicode code point at line 1 column 10"},
      {"KeyRequest", kJson, "{\"\xff\":1}", kSyntax + "invalid unicode code point at line 1 column 4"},
      {"KeyRequest", kJson, "{\"key\":\"\xc0\x80\"}",
       kSyntax + "key: invalid unicode code point at line 1 column 11"},
      {"KeyRequest", kJson, "{\"key\":\"\xed\xa0\x80\"}",
       kSyntax + "key: invalid unicode code point at line 1 column 12"},

      // Depth: the record is the first level.
      {"MoveRequest", kJson, R"({"x":1,"y":2,"deep":)" + nested_arrays(127) + "}", "ok x=1 y=2"},
      {"MoveRequest", kJson, R"({"x":1,"y":2,"deep":)" + nested_arrays(128) + "}",
       kSyntax + "deep: recursion limit exceeded at line 1 column 148"},
  };
}

TEST(RequestRecords, AcceptsOrRejectsBodiesAsTheReaderDoes) {
  for (const BodyCase& c : body_cases()) {
    const std::optional<std::string_view> content_type =
        c.content_type ? std::optional<std::string_view>(*c.content_type) : std::nullopt;
    const std::string got = outcome_as(c.record, content_type, c.body);
    EXPECT_TRUE(got == c.expected) << c.record << " " << c.body.substr(0, 80)
                                   << "\n     got: " << got.substr(0, 200)
                                   << "\n  wanted: " << c.expected.substr(0, 200);
  }
}

TEST(RequestRecords, ChecksTheContentTypeOnItsOwn) {
  EXPECT_FALSE(check_json_content_type("application/problem+json"));
  EXPECT_FALSE(check_json_content_type(" application/json ; charset=utf-8 "));
  EXPECT_TRUE(check_json_content_type(std::nullopt));
  EXPECT_TRUE(check_json_content_type(""));
  EXPECT_TRUE(check_json_content_type("application/json;"));
  EXPECT_EQ(check_json_content_type("text/plain")->status, 415u);
}

TEST(RequestRecords, ReadsPreviewQueriesLeniently) {
  struct Case {
    std::string query;
    std::optional<std::int32_t> max_width, quality;
    std::optional<std::int64_t> interval_ms;
  };
  const Case cases[] = {
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"maxWidth=abc&quality=70", std::nullopt, 70, std::nullopt},
      {"intervalMs=%2B250", std::nullopt, std::nullopt, 250},
      {"intervalMs=%2b250", std::nullopt, std::nullopt, 250},
      {"intervalMs=+250", std::nullopt, std::nullopt, std::nullopt},
      {"intervalMs=-5", std::nullopt, std::nullopt, -5},
      {"maxWidth=100&maxWidth=200", 200, std::nullopt, std::nullopt},
      {"maxWidth=100&maxWidth=x", std::nullopt, std::nullopt, std::nullopt},
      {"maxWidth=2147483648&quality=-2147483648", std::nullopt, -2147483648, std::nullopt},
      {"intervalMs=9223372036854775807", std::nullopt, std::nullopt, 9223372036854775807},
      {"quality=%zz&max%57idth=%37%30", 70, std::nullopt, std::nullopt},
      {"maxWidth&quality=&intervalMs", std::nullopt, std::nullopt, std::nullopt},
      {"quality=%2070&maxWidth=7%200&intervalMs=%2B-5", std::nullopt, std::nullopt, std::nullopt},
      {"quality=%FF&&maxWidth=007&", 7, std::nullopt, std::nullopt},
      {"maxwidth=5&Quality=5&other=1", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const PreviewQuery query = preview_query(c.query);
    EXPECT_EQ(query.max_width, c.max_width) << c.query;
    EXPECT_EQ(query.quality, c.quality) << c.query;
    EXPECT_EQ(query.interval_ms, c.interval_ms) << c.query;
  }
}

}  // namespace
}  // namespace sh
