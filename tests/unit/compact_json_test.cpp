#include "common/compact_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace sh {
namespace {

using nlohmann::json;

TEST(CompactJson, AroundALongTextIsTheObjectWithTheTextInItsPlace) {
  const json members = {{"alpha", 1}, {"mid", "x\"y"}, {"zeta", nullptr}};
  for (const char* name : {"aaa", "beta", "zzz"}) {
    const auto [head, tail] = compact_json_around(members, name);
    json whole = members;
    whole[name] = "TEXT";
    EXPECT_EQ(head + "TEXT" + tail, to_compact_json(whole)) << name;
  }
  const auto [head, tail] = compact_json_around(json::object(), "only");
  EXPECT_EQ(head + "T" + tail, R"({"only":"T"})");
}

TEST(CompactJson, EscapesOnlyQuoteBackslashAndControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\temp", R"("C:\\temp")"},
      {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"a/b", R"("a/b")"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(to_compact_json(text), expected) << text;
}

TEST(CompactJson, ReplacesEachMaximalInvalidUtf8SubpartWithOneReplacementCharacter) {
  const std::string r = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {"a\x80z", "a" + r + "z"},            // lone continuation byte
      {"a\xe2\x82", "a" + r},               // truncated at the end
      {"\xe2\x82z", r + "z"},               // truncated before ASCII
      {"\xc0\x80", r + r},                  // overlong lead byte
      {"\xed\xa0\x80", r + r + r},          // encoded surrogate
      {"\xf4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xf0\x9f\x98", r},                  // three of four bytes
      {"\xff\"", r + "\\\""},               // invalid byte, then an escape
      {"ok \xf0\x9f\x98\x80\xfe", "ok \xf0\x9f\x98\x80" + r},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(to_compact_json(text), '"' + expected + '"') << text;
}

TEST(CompactJson, FindsSpecialCharactersAtEveryPositionOfLongStrings) {
  for (const char special : {'"', '\\', '\n', '\x1f', '\x80'}) {
    for (std::size_t at = 0; at < 150; ++at) {
      std::string text(150, 'x');
      text[at] = special;
      std::string expected = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
      ASSERT_EQ(to_compact_json(text), expected) << int(special) << " at " << at;
    }
  }
}

TEST(CompactJson, WritesValuesWithoutSpacesAndMembersInNameOrder) {
  const json value = {{"zeta", {1, -2, true, false, nullptr}},
                      {"Alpha", json::object()},
                      {"beta", {{"y", "1"}, {"x", json::array()}}},
                      {"\xc3\xa9", 0}};
  EXPECT_EQ(to_compact_json(value), R"({"Alpha":{},"beta":{"x":[],"y":"1"},"zeta":[1,-2,true,false,null],)"
                                    "\"\xc3\xa9\":0}");
}

TEST(CompactJson, WritesNumbersInShortestForm) {
  const std::pair<json, std::string> cases[] = {
      {json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {json(0), "0"},
      {json(0.1), "0.1"},
      {json(-1.5), "-1.5"},
      {json(1e300), "1e+300"},
      {json(5e-324), "5e-324"},
      {json(std::numeric_limits<double>::infinity()), "null"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(to_compact_json(value), expected);
    if (value.is_number_float() && expected != "null") {
      EXPECT_EQ(std::strtod(expected.c_str(), nullptr), value.get<double>());
    }
  }
}

TEST(CompactJson, AppendsToWhatTheBufferHolds) {
  std::string out = "x";
  append_compact_json(out, json{{"a", "b"}});
  EXPECT_EQ(out, R"(x{"a":"b"})");
}

}  // namespace
}  // namespace sh
