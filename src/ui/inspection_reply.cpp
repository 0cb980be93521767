#include "ui/inspection_reply.h"

#include <nlohmann/json.hpp>

#include "ui/window_element_lists.h"

namespace sh {

void add_automation_answer_members(nlohmann::json& reply) {
  reply["windowChildren"] = nlohmann::json::array();
  reply["ancestors"] = nlohmann::json::array();
  reply["uia"] = true;
}

void add_window_answer_members(nlohmann::json& reply, os::Windowing& windowing, os::WindowHandle target,
                               os::WindowHandle focus) {
  reply["windowChildren"] = child_window_records(windowing, target, focus);
  reply["ancestors"] = ancestor_records(windowing, focus, target);
}

}  // namespace sh
