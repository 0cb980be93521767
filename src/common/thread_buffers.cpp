#include "common/thread_buffers.h"

#include <utility>

namespace sh {
namespace {

constexpr std::size_t kSmallestKeptText = 64 * 1024;

}  // namespace

ThreadBuffers& this_thread_buffers() {
  thread_local ThreadBuffers buffers;
  return buffers;
}

std::string take_reply_text() {
  return std::exchange(this_thread_buffers().reply_text, {});
}

void keep_reply_text(std::string&& text) {
  std::string& kept = this_thread_buffers().reply_text;
  if (text.capacity() < kSmallestKeptText || text.capacity() <= kept.capacity()) return;
  kept = std::move(text);
  kept.clear();
}

}  // namespace sh
