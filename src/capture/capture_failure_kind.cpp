#include "capture/capture_failure_kind.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "capture/capture_technique.h"
#include "common/text.h"

namespace sh {
namespace {

struct KindRule {
  std::initializer_list<std::string_view> phrases;  // any of them, in the lower-cased text
  std::string_view tag;
};

const std::array<KindRule, 6> kKindRules{{
    {{kNoFrameYetPhrase, "timeout"}, "dxgi_no_frame"},
    {{"access lost"}, "dxgi_access_lost"},
    {{"failed to resolve dxgi monitor", "invalid monitor id"}, "dxgi_monitor_lookup"},
    {{"initialize dxgi duplication"}, "dxgi_init"},
    {{"map dxgi frame buffer"}, "dxgi_map"},
    {{"desktop duplication", "dxgi duplication failed"}, "dxgi_duplication"},
}};

constexpr std::size_t kSlugLength = 32;

bool is_slug_separator(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '-' || c == '/' || c == ':';
}

bool is_slug_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Letters and digits kept, separators turned into single "_" between words, everything else
// dropped, cut to the first 32 characters.
std::string failure_slug(std::string_view lower_text) {
  std::string slug;
  bool pending_separator = false;
  for (const char c : lower_text) {
    if (is_slug_separator(c)) {
      pending_separator = !slug.empty();
    } else if (is_slug_character(c)) {
      if (pending_separator) slug += '_';
      pending_separator = false;
      slug += c;
    }
    if (slug.size() >= kSlugLength) break;
  }
  slug.resize(std::min(slug.size(), kSlugLength));
  return slug;
}

}  // namespace

std::string capture_failure_kind(std::string_view error_text) {
  const std::string text = ascii_lower(error_text);
  for (const KindRule& rule : kKindRules) {
    for (const std::string_view phrase : rule.phrases) {
      if (text.find(phrase) != std::string::npos) return std::string(rule.tag);
    }
  }
  return failure_slug(text);
}

}  // namespace sh
