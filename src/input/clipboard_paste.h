#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "os/clipboard.h"
#include "os/clock.h"
#include "os/input.h"

namespace sh {

// Enters texts with ctrl+v through the clipboard and puts the user's clipboard text back once the
// target application has read the pasted text. One object lives as long as the process: the
// runtime thread pastes, and a restore thread of its own, started by the first paste, restores;
// every clipboard operation of either happens under one lock, so the server never waits for a
// restore.
//
// A paste saves the clipboard's text, stages its own text with the data withheld until a reader
// asks for it (the clipboard facility renders it then), sends ctrl+v kSettleMs later and returns
// without waiting for the target. The restore thread writes the saved text back once the staged
// text was read, or kReadLimitMs after the chord when it never is, at once when the chord did
// not go in; it leaves the clipboard alone when another party has changed it since, and a
// clipboard that held no text keeps the pasted one. A paste that finds the last paste's text not
// yet read waits for that read, at most until that paste's limit, so that each ctrl+v pastes its
// own text; while the last paste's restore is still to come, it keeps the text saved then rather
// than saving the staged one. Only Unicode text survives: other formats are lost at staging.
class ClipboardPaste {
 public:
  static constexpr std::uint32_t kSettleMs = 30;
  static constexpr std::chrono::milliseconds kReadLimit{1000};

  ClipboardPaste(os::Clipboard& clipboard, os::Clock& clock) : clipboard_(clipboard), clock_(clock) {}
  ClipboardPaste(const ClipboardPaste&) = delete;
  ClipboardPaste& operator=(const ClipboardPaste&) = delete;
  // Stops the restore thread, which first makes the restore still to come, if any, at once.
  ~ClipboardPaste();

  // Pastes the text with the ctrl+v chord of `layout`. Errors: "Failed to snapshot clipboard text
  // before remote paste: " or "Failed to stage clipboard text for remote paste: " followed by the
  // clipboard's description (nothing pasted), or the SendInput text of a failed chord.
  std::expected<void, std::string> paste(os::Input& input, os::KeyboardLayout layout, std::string_view text);

 private:
  // A staged text, marked read by the clipboard owner's thread, whose signal then wakes whoever
  // waits for that read.
  struct StagedText {
    std::atomic<bool> read{false};
    std::stop_source read_signal;
  };
  struct PendingRestore {
    std::optional<std::string> saved;  // none: the clipboard held no text
    os::MonotonicTime due{0};          // the latest time of the restore
    std::shared_ptr<StagedText> staged;
  };
  struct RestoreWait {
    os::MonotonicTime until{0};
    std::stop_token woken;
  };

  std::expected<void, std::string> start_restorer();
  void await_last_paste_read(std::unique_lock<std::mutex>& lock);
  std::expected<std::optional<std::string>, std::string> text_to_save();
  std::expected<void, std::string> stage(std::string_view text, const std::shared_ptr<StagedText>& staged);
  void hand_over(PendingRestore pending);

  void run_restores();
  RestoreWait restore_round(os::MonotonicTime now);
  bool try_restore();

  os::Clipboard& clipboard_;
  os::Clock& clock_;
  std::mutex mutex_;
  // Guarded by the lock:
  std::optional<PendingRestore> pending_;
  // The source of what the restore thread waits on: a fresh one, or the pending restore's read
  // signal. Requested when the pending restore is replaced and when the thread is to stop.
  std::stop_source restorer_wake_;
  bool stopping_ = false;
  std::thread restorer_;
};

}  // namespace sh
