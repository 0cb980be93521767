#include "common/compact_json.h"

namespace sh {

void append_compact_json(std::string& out, const nlohmann::json& value) {
  out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string to_compact_json(const nlohmann::json& value) {
  std::string out;
  append_compact_json(out, value);
  return out;
}

}  // namespace sh
