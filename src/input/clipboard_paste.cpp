#include "input/clipboard_paste.h"

#include <system_error>
#include <utility>

#include "common/error_text.h"
#include "input/clipboard_text.h"
#include "input/key_chord.h"

namespace sh {
namespace {

constexpr std::string_view kSnapshotFailed = "Failed to snapshot clipboard text before remote paste: ";
constexpr std::string_view kStagingFailed = "Failed to stage clipboard text for remote paste: ";

// How soon a restore tries again to open a clipboard that another party holds: a target that has
// just read the staged text may still have it open.
constexpr std::chrono::milliseconds kRestoreRetry{10};
// How long the restore thread waits when nothing is to come; a paste wakes it sooner.
constexpr std::chrono::hours kIdleWait{1};

}  // namespace

ClipboardPaste::~ClipboardPaste() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    restorer_wake_.request_stop();
  }
  if (restorer_.joinable()) restorer_.join();
}

std::expected<void, std::string> ClipboardPaste::paste(os::Input& input, os::KeyboardLayout layout,
                                                       std::string_view text) {
  std::unique_lock lock(mutex_);
  if (auto started = start_restorer(); !started) {
    return std::unexpected(std::string(kStagingFailed) + started.error());
  }
  await_last_paste_read(lock);
  auto saved = text_to_save();
  if (!saved) return std::unexpected(std::string(kSnapshotFailed) + saved.error());
  auto staged = std::make_shared<StagedText>();
  if (auto placed = stage(text, staged); !placed) {
    // The clipboard may have been emptied already: what was saved goes back at once.
    hand_over({std::move(*saved), clock_.monotonic_time(), std::move(staged)});
    return std::unexpected(std::string(kStagingFailed) + placed.error());
  }
  clock_.sleep_ms(kSettleMs);
  auto pasted = press_chord(input, layout, "ctrl+v");
  // A chord that did not go in pastes nothing, so no read is to come.
  const os::MonotonicTime due =
      clock_.monotonic_time() + (pasted ? kReadLimit : std::chrono::milliseconds(0));
  hand_over({std::move(*saved), due, std::move(staged)});
  return pasted;
}

std::expected<void, std::string> ClipboardPaste::start_restorer() {
  if (restorer_.joinable()) return {};
  try {
    restorer_ = std::thread([this] { run_restores(); });
  } catch (const std::system_error& error) {
    const auto code = static_cast<std::uint32_t>(error.code().value());
    return std::unexpected(io_error_text(OsError{code, false, error.code().message()}));
  }
  return {};
}

void ClipboardPaste::await_last_paste_read(std::unique_lock<std::mutex>& lock) {
  while (pending_ && !pending_->staged->read && clock_.monotonic_time() < pending_->due) {
    const os::MonotonicTime due = pending_->due;
    const std::stop_token read = pending_->staged->read_signal.get_token();
    lock.unlock();
    clock_.wait_until(due, read);
    lock.lock();
  }
}

std::expected<std::optional<std::string>, std::string> ClipboardPaste::text_to_save() {
  auto opened = open_clipboard(clipboard_, clock_);
  if (!opened) return std::unexpected(std::move(opened.error()));
  // The clipboard still holds the last paste's text: the text saved then is the user's.
  if (pending_ && (*opened)->is_owner()) return pending_->saved;
  return read_clipboard_text(*opened);
}

std::expected<void, std::string> ClipboardPaste::stage(std::string_view text,
                                                       const std::shared_ptr<StagedText>& staged) {
  auto opened = open_clipboard(clipboard_, clock_);
  if (!opened) return std::unexpected(std::move(opened.error()));
  return stage_clipboard_text(*opened, text, [staged] {
    staged->read = true;
    staged->read_signal.request_stop();
  });
}

void ClipboardPaste::hand_over(PendingRestore pending) {
  pending_ = std::move(pending);
  restorer_wake_.request_stop();
}

void ClipboardPaste::run_restores() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const RestoreWait wait = restore_round(clock_.monotonic_time());
    lock.unlock();
    clock_.wait_until(wait.until, wait.woken);
    lock.lock();
  }
  if (pending_) static_cast<void>(try_restore());
}

ClipboardPaste::RestoreWait ClipboardPaste::restore_round(os::MonotonicTime now) {
  if (pending_ && !pending_->staged->read && now < pending_->due) {
    restorer_wake_ = pending_->staged->read_signal;
    return {pending_->due, restorer_wake_.get_token()};
  }
  restorer_wake_ = std::stop_source();
  if (pending_) {
    if (!try_restore()) return {now + kRestoreRetry, restorer_wake_.get_token()};
    pending_.reset();
  }
  return {now + kIdleWait, restorer_wake_.get_token()};
}

bool ClipboardPaste::try_restore() {
  if (!pending_->saved) return true;
  const auto opened = try_open_clipboard(clipboard_);
  if (!opened) return false;
  // Another party's text since the paste is the user's clipboard now. A failed write is not
  // retried: the clipboard then keeps the pasted text, or nothing.
  if ((*opened)->is_owner()) static_cast<void>(write_clipboard_text(*opened, *pending_->saved));
  return true;
}

}  // namespace sh
