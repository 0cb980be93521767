// The preview stream's query string from arbitrary bytes: never a failure, only values or none.
#include <cstdint>
#include <string_view>

#include "helper/request/request_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(sh::preview_query(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
