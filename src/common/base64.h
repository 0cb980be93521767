#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sh {

// Standard base64 (RFC 4648 alphabet with "+" and "/", "=" padding, no line breaks).
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Appends the base64 text of `bytes` to `out`; with a reused `out` nothing is allocated.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// The length of the base64 text of `byte_count` bytes.
constexpr std::size_t base64_length(std::size_t byte_count) {
  return (byte_count + 2) / 3 * 4;
}

}  // namespace sh
