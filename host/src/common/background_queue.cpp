/*
 * Runs submitted jobs one by one on a worker thread; submit() queues a job and wakes the worker,
 * and the destructor sets stopping_ and joins.
 */
#include "common/background_queue.h"

namespace zentrova {

// worker_ is declared last, so the members its loop uses exist before the thread starts.
BackgroundQueue::BackgroundQueue()
    : worker_([this] {
        std::unique_lock lock(mutex_);
        while (true) {
          wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          if (jobs_.empty()) return;  // stopping with nothing left
          auto job = std::move(jobs_.front());
          jobs_.pop_front();
          // The job runs unlocked, so submit() need not wait for it and a job may submit another.
          lock.unlock();
          job();
          lock.lock();
        }
      }) {}

BackgroundQueue::~BackgroundQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void BackgroundQueue::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

}  // namespace zentrova
