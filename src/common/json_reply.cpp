#include "common/json_reply.h"

#include <nlohmann/json.hpp>

namespace sh {

nlohmann::json to_envelope(JsonReply reply) {
  if (reply) return std::move(*reply);
  return nlohmann::json{{"error", std::move(reply.error())}, {"ok", false}};
}

}  // namespace sh
