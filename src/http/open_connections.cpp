#include "http/open_connections.h"

#include <utility>

namespace sh {
namespace {

using Activity = OpenConnections::Activity;

// Whether a connection that waits for `a` since `a_since` gives way before one that waits for `b`.
bool gives_way_first(Activity a, OpenConnections::Clock::time_point a_since, Activity b,
                     OpenConnections::Clock::time_point b_since) {
  if ((a == Activity::idle) != (b == Activity::idle)) return a == Activity::idle;
  return a_since < b_since;
}

}  // namespace

OpenConnections::Entry::Entry(OpenConnections& connections)
    : connections_(&connections), index_(connections.entries_.size()) {
  connections.entries_.push_back(this);
}

OpenConnections::Entry::~Entry() {
  if (connections_ != nullptr) connections_->remove(*this);
}

OpenConnections::OpenConnections(std::function<void()> on_leave) : on_leave_(std::move(on_leave)) {}

OpenConnections::~OpenConnections() {
  for (Entry* entry : entries_) entry->connections_ = nullptr;
}

bool OpenConnections::close_one() {
  Entry* chosen = nullptr;
  for (Entry* entry : entries_) {
    if (entry->activity_ == Activity::taken_over) continue;
    if (chosen == nullptr ||
        gives_way_first(entry->activity_, entry->since_, chosen->activity_, chosen->since_)) {
      chosen = entry;
    }
  }
  if (chosen == nullptr) return false;
  remove(*chosen);
  chosen->close();
  return true;
}

void OpenConnections::remove(Entry& entry) {
  Entry* const last = entries_.back();
  entries_[entry.index_] = last;
  last->index_ = entry.index_;
  entries_.pop_back();
  entry.connections_ = nullptr;
  if (on_leave_) on_leave_();
}

}  // namespace sh
