#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "desktop/monitor_entry.h"
#include "os/types.h"

namespace sh {

// One capture session per monitor, keyed by the monitor's id and handle, each behind a lock of its
// own. `Session` is a plain record whose default value holds nothing: a session that is dropped is
// reset to it, which releases what it held (a duplication, a running capture).
//
// A monitor whose id or handle another entry holds with a different partner has changed (the
// display configuration moved ids or handles): that entry is retired, its session released, before
// the new entry is handed out, so that an output is never opened twice at once. Thread-safe: the
// map's lock is held only to look up; work on a session runs under the session's lock, and a
// retired entry that a caller still holds is looked up again.
template <class Session>
class MonitorSessions {
 public:
  // Runs `work(session)` under the monitor's session lock and returns its result.
  template <class Work>
  std::invoke_result_t<Work, Session&> with_session(const MonitorEntry& monitor, Work&& work) {
    while (true) {
      const std::shared_ptr<Entry> entry = entry_for(monitor);
      std::lock_guard lock(entry->mutex);
      if (!entry->retired) return work(entry->session);
    }
  }

  // Retires the sessions of monitors that are not among `monitors` (by id and handle).
  void keep_sessions_of(std::span<const MonitorEntry> monitors) {
    retire(take_entries_if([&](const Entry& entry) {
      return std::ranges::none_of(monitors,
                                  [&](const MonitorEntry& monitor) { return entry.matches(monitor); });
    }));
  }

  // Resets each session for which `idle(session)` holds to its default value, under its lock, one
  // session at a time; its monitor keeps its entry, so the next request starts afresh.
  template <class Predicate>
  void reset_sessions_if(Predicate&& idle) {
    std::vector<std::shared_ptr<Entry>> entries;
    {
      std::lock_guard lock(mutex_);
      for (const auto& item : entries_) entries.push_back(item.second);
    }
    for (const auto& entry : entries) {
      std::lock_guard lock(entry->mutex);
      if (idle(std::as_const(entry->session))) entry->session = Session{};
    }
  }

 private:
  struct Entry {
    Entry(std::string id, os::MonitorHandle handle) : monitor_id(std::move(id)), monitor_handle(handle) {}
    bool matches(const MonitorEntry& monitor) const {
      return monitor.id == monitor_id && monitor.handle == monitor_handle;
    }

    const std::string monitor_id;
    const os::MonitorHandle monitor_handle;
    std::mutex mutex;
    bool retired = false;
    Session session;
  };

  template <class Predicate>
  std::vector<std::shared_ptr<Entry>> take_entries_if(Predicate&& predicate) {
    std::vector<std::shared_ptr<Entry>> taken;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& item) {
      if (!predicate(*item.second)) return false;
      taken.push_back(item.second);
      return true;
    });
    return taken;
  }

  // Waits for work still running on each entry, then releases its session.
  static void retire(const std::vector<std::shared_ptr<Entry>>& entries) {
    for (const auto& entry : entries) {
      std::lock_guard lock(entry->mutex);
      entry->retired = true;
      entry->session = Session{};
    }
  }

  // Another thread may put a changed monitor's entry back between the retiring and the look-up;
  // then the round is repeated.
  std::shared_ptr<Entry> entry_for(const MonitorEntry& monitor) {
    while (true) {
      retire(take_entries_if([&](const Entry& entry) {
        return (entry.monitor_id == monitor.id) != (entry.monitor_handle == monitor.handle);
      }));
      std::lock_guard lock(mutex_);
      auto& entry = entries_[monitor.id];
      if (!entry) entry = std::make_shared<Entry>(monitor.id, monitor.handle);
      if (entry->matches(monitor)) return entry;
    }
  }

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;  // by monitor id
};

}  // namespace sh
