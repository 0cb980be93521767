#pragma once

#include <expected>
#include <string_view>

#include "helper/request/request_read_error.h"
#include "helper/request/request_record_shape.h"

namespace sh {

// Reads a body as one record of the shape, in one pass that stops at the first problem: a JSON
// object with the record's members (others are skipped whatever they hold) or an array of the
// members' values in declaration order, then nothing but white space. Nesting deeper than 128
// arrays and objects is refused. Gives the member values or the problem with where it was
// found.
std::expected<MemberValues, ReadError> read_record(const RecordShape& shape, std::string_view body);

}  // namespace sh
