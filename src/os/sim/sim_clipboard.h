#pragma once

#include <optional>
#include <string>

#include "os/clipboard.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

class SimClipboard final : public os::Clipboard {
 public:
  explicit SimClipboard(SimDesktop& desktop) : desktop_(desktop) {}
  bool open() override;
  void close() override;
  bool is_owner() override;
  std::optional<std::u16string> read_unicode_text() override;
  bool write_unicode_text(const std::u16string& text) override;
  bool stage_unicode_text(const std::u16string& text, std::function<void()> on_read) override;

 private:
  bool place(const std::u16string& text, SimEvent::Kind kind);

  SimDesktop& desktop_;
};

// Another program reads the clipboard's text, as the target of a paste does: a staged text is
// rendered for it. None when the clipboard is open or holds no text.
std::optional<std::u16string> read_clipboard_as_another_program(SimDesktop& desktop);

// Another program, or the user, copies a text: the clipboard is no longer the helper's.
void copy_to_clipboard_as_another_program(SimDesktop& desktop, std::u16string text);

}  // namespace sh::sim
