#pragma once

// One worker thread for facility work that may block (fsync of the store file, Secret Service
// calls over D-Bus), so the main thread never waits on it. Jobs run in submission order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zentrova::components {

class BackgroundQueue {
 public:
  BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;
  BackgroundQueue(BackgroundQueue&&) = delete;
  BackgroundQueue& operator=(BackgroundQueue&&) = delete;
  /// Finishes the jobs already submitted, then stops.
  ~BackgroundQueue();

  void submit(std::function<void()> job);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace zentrova::components
