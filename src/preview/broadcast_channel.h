#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sh {

// Every value sent reaches each receiver subscribed at that moment. A receiver keeps at most
// `capacity` unread values: one that falls behind loses its oldest values and is told so once,
// then goes on with the oldest it still holds. Sending never blocks on a receiver and fails only
// when there is none. A receiver leaves the channel when it is dropped, so that receivers coming
// and going while nothing is sent leave nothing behind. Thread-safe: values are sent from any
// thread and read by each receiver's owner.
template <class T>
class BroadcastChannel {
  struct Subscribers;

 public:
  class Receiver {
   public:
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() {
      if (const auto subscribers = subscribers_.lock()) subscribers->forget_dropped();
    }

    struct Received {
      bool lagged = false;     // values were dropped before this read
      std::optional<T> value;  // none when nothing is unread
    };

    // The oldest unread value, if any.
    Received try_receive() {
      std::lock_guard lock(mutex_);
      Received received{std::exchange(lagged_, false), std::nullopt};
      if (!unread_.empty()) {
        received.value = std::move(unread_.front());
        unread_.pop_front();
      }
      return received;
    }

   private:
    friend class BroadcastChannel;
    Receiver(std::size_t capacity, std::function<void()> on_value, std::weak_ptr<Subscribers> subscribers)
        : capacity_(capacity), on_value_(std::move(on_value)), subscribers_(std::move(subscribers)) {}

    void deliver(const T& value) {
      {
        std::lock_guard lock(mutex_);
        if (unread_.size() == capacity_) {
          unread_.pop_front();
          lagged_ = true;
        }
        unread_.push_back(value);
      }
      if (on_value_) on_value_();
    }

    const std::size_t capacity_;
    const std::function<void()> on_value_;
    const std::weak_ptr<Subscribers> subscribers_;  // the channel's, which may go first
    std::mutex mutex_;
    std::deque<T> unread_;
    bool lagged_ = false;
  };

  explicit BroadcastChannel(std::size_t capacity)
      : capacity_(capacity), subscribers_(std::make_shared<Subscribers>()) {}

  // A new receiver of every later value. `on_value` runs on the sending thread after each value
  // has reached the receiver, with no lock of the channel held, so that the owner can wake its
  // reader. Dropping the receiver ends its subscription.
  std::shared_ptr<Receiver> subscribe(std::function<void()> on_value = {}) {
    std::shared_ptr<Receiver> receiver(new Receiver(capacity_, std::move(on_value), subscribers_));
    std::lock_guard lock(subscribers_->mutex);
    subscribers_->receivers.push_back(receiver);
    return receiver;
  }

  // Hands `value` to every live receiver; false when there was none.
  bool send(const T& value) {
    std::vector<std::shared_ptr<Receiver>> live;
    {
      std::lock_guard lock(subscribers_->mutex);
      for (const auto& subscribed : subscribers_->receivers) {
        if (auto receiver = subscribed.lock()) live.push_back(std::move(receiver));
      }
    }
    for (const auto& receiver : live) receiver->deliver(value);
    return !live.empty();
  }

  // How many receivers are subscribed.
  std::size_t subscriber_count() const {
    std::lock_guard lock(subscribers_->mutex);
    return subscribers_->receivers.size();
  }

 private:
  struct Subscribers {
    // Removes the receivers that were dropped (a receiver's own entry expires before it is destroyed).
    void forget_dropped() {
      std::lock_guard lock(mutex);
      std::erase_if(receivers, [](const std::weak_ptr<Receiver>& receiver) { return receiver.expired(); });
    }

    mutable std::mutex mutex;
    std::vector<std::weak_ptr<Receiver>> receivers;
  };

  const std::size_t capacity_;
  const std::shared_ptr<Subscribers> subscribers_;
};

}  // namespace sh
