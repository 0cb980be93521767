#pragma once

#include <expected>
#include <functional>
#include <string>

namespace sh {

// Starts a plain thread that is never joined; a failure to start it is an error text.
std::expected<void, std::string> start_detached_thread(std::function<void()> body);

}  // namespace sh
