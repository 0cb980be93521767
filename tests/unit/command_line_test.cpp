#include "helper/command_line.h"

#include <gtest/gtest.h>

namespace sh {
namespace {

TEST(CommandLine, FindsTheSwitchInAnyAsciiCaseAtExactLength) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool acts;
  };
  const Case cases[] = {
      {{u"helper.exe"}, false},
      {{u"helper.exe", u"--session-helper"}, true},
      {{u"helper.exe", u"--SESSION-Helper"}, true},
      {{u"--session-helper"}, true},  // the program path takes part
      {{u"helper.exe", u"--session-helper=1"}, false},
      {{u"helper.exe", u"--session-helpers"}, false},
      {{u"helper.exe", u" --session-helper"}, false},
      {{u"helper.exe", u"--status-file", u"x", u"--session-helper"}, true},
      {{u"helper.exe", u"--session-helper\u0130"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_session_helper_switch(c.arguments), c.acts);
}

TEST(CommandLine, TakesTheValueAfterTheFirstExactStatusFileOption) {
  struct Case {
    std::vector<std::u16string> arguments;
    std::optional<std::u16string> path;
  };
  const Case cases[] = {
      {{u"h", u"--session-helper"}, std::nullopt},
      {{u"h", u"--session-helper", u"--status-file"}, std::nullopt},
      {{u"h", u"--STATUS-FILE", u"a.json"}, std::nullopt},
      {{u"h", u"--status-file", u"--session-helper"}, u"--session-helper"},
      {{u"h", u"--status-file", u"a.json", u"--status-file", u"b.json"}, u"a.json"},
      {{u"h", u"--session-helper", u"--status-file", u"dir/s.json"}, u"dir/s.json"},
  };
  for (const Case& c : cases) EXPECT_EQ(requested_status_path(c.arguments), c.path);
}

TEST(CommandLine, JoinsPathsWithOneSeparator) {
#ifdef _WIN32
  const std::u16string sep = u"\\";
#else
  const std::u16string sep = u"/";
#endif
  EXPECT_EQ(join_path(u"", u"Mirovale"), u"Mirovale");
  EXPECT_EQ(join_path(u"root", u"Mirovale"), u"root" + sep + u"Mirovale");
  EXPECT_EQ(join_path(u"root" + sep, u"Mirovale"), u"root" + sep + u"Mirovale");
}

}  // namespace
}  // namespace sh
