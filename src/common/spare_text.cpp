#include "common/spare_text.h"

#include <utility>

namespace sh {
namespace {

// Smaller texts come and go through the allocator's own free lists without touching new pages.
constexpr std::size_t kSmallestKept = 64 * 1024;

std::string& spare_text() {
  thread_local std::string spare;
  return spare;
}

}  // namespace

std::string take_spare_text() {
  return std::exchange(spare_text(), {});
}

void keep_spare_text(std::string&& text) {
  std::string& spare = spare_text();
  if (text.capacity() < kSmallestKept || text.capacity() <= spare.capacity()) return;
  spare = std::move(text);
  spare.clear();
}

}  // namespace sh
