/*
 * Runs a function on a pthread, whose stack size can be set where std::thread offers no way to do
 * so, and hands the result back through a Job on the caller's stack.
 */
#include "app/config_worker.h"

#include <pthread.h>

namespace zentrova::app {
namespace {

struct Job {
  const std::function<Result<void>()>* build = nullptr;
  Result<void> result;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  job->result = (*job->build)();
  return nullptr;
}

}  // namespace

Result<void> run_on_config_worker(const std::function<Result<void>()>& build) {
  constexpr size_t kStackSize = size_t{8} * 1024U * 1024U;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return error(std::string(kWorkerThreadFailure));
  Job job{.build = &build, .result = {}};
  pthread_t thread{};
  const bool created = pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                       pthread_create(&thread, &attributes, run_job, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) return error(std::string(kWorkerThreadFailure));
  // The join makes the result readable here and keeps `job` and `build` alive for as long as the
  // thread uses them.
  pthread_join(thread, nullptr);
  return job.result;
}

}  // namespace zentrova::app
