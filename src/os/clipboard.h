#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sh::os {

// The system clipboard's Unicode text, opened for a clipboard owner of the facility's own: a
// window whose thread answers the system's requests to render a staged text. Each operation is
// one attempt; the caller retries. Called from any thread, one caller at a time.
class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // OpenClipboard for the owner window; false when another party holds the clipboard.
  virtual bool open() = 0;
  virtual void close() = 0;
  // GetClipboardOwner is the owner window: what the clipboard holds is what this facility placed
  // there last, no other party has emptied it since. The clipboard must be open.
  virtual bool is_owner() = 0;
  // CF_UNICODETEXT up to its terminating zero; none when the format is absent or unreadable.
  // The clipboard must be open.
  virtual std::optional<std::u16string> read_unicode_text() = 0;
  // Empties the clipboard and places the text as CF_UNICODETEXT only. The clipboard must be open.
  virtual bool write_unicode_text(const std::u16string& text) = 0;
  // Empties the clipboard and offers the text as CF_UNICODETEXT without its data (delayed
  // rendering), beside the registered formats that keep clipboard monitors, the clipboard history
  // and the cloud clipboard away from it (ExcludeClipboardContentFromMonitorProcessing,
  // CanIncludeInClipboardHistory 0, CanUploadToCloudClipboard 0). The owner window renders the
  // text when a reader first asks for it (WM_RENDERFORMAT) and then calls `on_read` on its own
  // thread, which must not wait for the caller of this facility. The clipboard must be open.
  virtual bool stage_unicode_text(const std::u16string& text, std::function<void()> on_read) = 0;
};

}  // namespace sh::os
