#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace sh {

// The connections a server holds open, each with what it waits for and since when, so that at the
// cap a new connection can take the place of the one that matters least (`close_one`): the one idle
// longest between requests, whose client must be ready for a persistent connection to close anyway;
// else the one whose request has waited longest for its peer (a head, body or reply that crawls).
// A connection taken over by a route (a WebSocket) is counted but never closed from here: such
// connections have a cap of their own below the server's. Runtime thread only.
class OpenConnections {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Activity { idle, request, taken_over };

  // A connection's place in the list, held from its making to its end.
  class Entry {
   public:
    explicit Entry(OpenConnections& connections);
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Leaves the list, unless `close_one` took it out already or the list has gone first.
    virtual ~Entry();

    // What the connection waits for from `since` on.
    void mark(Activity activity, Clock::time_point since) {
      activity_ = activity;
      since_ = since;
    }

   protected:
    // Closes the connection's socket: its pending operations end and its descriptor is free.
    virtual void close() = 0;

   private:
    friend class OpenConnections;
    OpenConnections* connections_;
    std::size_t index_;
    Activity activity_ = Activity::idle;
    Clock::time_point since_ = Clock::now();
  };

  // `on_leave` runs whenever a connection stops being counted.
  explicit OpenConnections(std::function<void()> on_leave);
  OpenConnections(const OpenConnections&) = delete;
  OpenConnections& operator=(const OpenConnections&) = delete;
  ~OpenConnections();

  std::size_t size() const { return entries_.size(); }
  // Closes the connection that matters least (above), which stops being counted at once; false
  // when every connection is taken over.
  bool close_one();

 private:
  void remove(Entry& entry);

  std::function<void()> on_leave_;
  std::vector<Entry*> entries_;  // in no order: each entry knows its index
};

}  // namespace sh
