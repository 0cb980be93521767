#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "helper/request/request_body_input.h"
#include "helper/request/request_read_error.h"

namespace sh {

// Whether a value is kept in the record or skipped (the value of a member the record does not
// have). The reader checks skipped values more loosely: their numbers have no range, their
// strings may hold any bytes, and a few faults are found one byte earlier.
enum class ValueUse { kept, skipped };

// The token the lexer failed on, and how far it had read into it.
struct FailedToken {
  std::string_view body;
  std::size_t start;  // its first byte; the body's length when only white space was left
  ReadProgress progress;
  const nlohmann::json::exception& failure;
};

// The reader's problem with a value token the lexer refused.
ReadError value_fault(const FailedToken& token, ValueUse use);
// The reader's problem with a string token (a value or a key) the lexer refused.
ReadError string_fault(const FailedToken& token, ValueUse use);

}  // namespace sh
