#pragma once

#include "os/clipboard.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

class SimClipboard final : public os::Clipboard {
 public:
  explicit SimClipboard(SimDesktop& desktop) : desktop_(desktop) {}
  bool open() override;
  void close() override;
  std::optional<std::u16string> read_unicode_text() override;
  bool write_unicode_text(const std::u16string& text) override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim
