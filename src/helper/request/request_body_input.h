#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace sh {

// How far the JSON lexer has read: the bytes it has taken, and whether its latest request for
// a byte found the end of the body.
struct ReadProgress {
  std::size_t taken = 0;
  bool found_end = false;
};

// A byte iterator over the body that records the lexer's progress as it reads. The lexer asks
// for each byte by first comparing with the end, so an equal comparison is where it meets the
// end.
class CountingByteIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingByteIterator(const char* at, const char* begin, ReadProgress* progress)
      : at_(at), begin_(begin), progress_(progress) {}

  reference operator*() const { return *at_; }
  CountingByteIterator& operator++() {
    ++at_;
    progress_->taken = static_cast<std::size_t>(at_ - begin_);
    return *this;
  }
  CountingByteIterator operator++(int) {
    CountingByteIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const CountingByteIterator& a, const CountingByteIterator& b) {
    const bool equal = a.at_ == b.at_;
    a.progress_->found_end = equal;
    return equal;
  }

 private:
  const char* at_;
  const char* begin_;
  ReadProgress* progress_;
};

// The body as the lexer is given it: every byte that belongs to no well-formed UTF-8 sequence
// replaced by '?', one for one, so that byte offsets stay those of the body. Such bytes are
// refused only in strings that become text (the lexer would refuse them anywhere), so the
// reader checks the offsets itself.
class MaskedBody {
 public:
  explicit MaskedBody(std::string_view body);

  std::string_view text() const { return masked_.empty() ? body_ : std::string_view(masked_); }
  // Whether any byte in [begin, end) was replaced.
  bool has_ill_formed_utf8(std::size_t begin, std::size_t end) const;

 private:
  std::string_view body_;
  std::string masked_;
  std::vector<std::size_t> replaced_;  // ascending offsets
};

}  // namespace sh
