#include "os/sim/sim_clipboard.h"

namespace sh::sim {

bool SimClipboard::open() {
  return {};
}
void SimClipboard::close() {}
std::optional<std::u16string> SimClipboard::read_unicode_text() {
  return {};
}
bool SimClipboard::write_unicode_text(const std::u16string&) {
  return {};
}

}  // namespace sh::sim
