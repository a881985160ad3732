#pragma once

// One worker thread for work that may block (fsync of a store file, Secret Service calls over
// D-Bus, reading a file for the page), so the main thread never waits on it. Jobs run in
// submission order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zentrova {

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

}  // namespace zentrova
