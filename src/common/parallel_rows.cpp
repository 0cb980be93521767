#include "common/parallel_rows.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace sh::detail {
namespace {

// One parallel loop: its rows are cut into tasks that the pool threads and the submitting thread
// claim one at a time. Lives on the submitter's stack until every task has finished.
struct RowJob {
  RowRangeFunction run_range = nullptr;
  void* context = nullptr;
  std::size_t rows = 0;
  std::size_t rows_per_task = 1;
  std::size_t task_count = 0;
  std::size_t next_task = 0;       // guarded by the pool mutex
  std::size_t finished_tasks = 0;  // guarded by the pool mutex
};

// A fixed set of threads, one fewer than the processor count, that help with submitted jobs.
// Never destroyed: its threads run until the process ends.
class RowPool {
 public:
  // A thread that cannot be started leaves the work to the others and the submitter.
  RowPool() {
    const unsigned wanted = std::max(1u, std::thread::hardware_concurrency()) - 1;
    for (unsigned i = 0; i < wanted; ++i) {
      try {
        std::thread([this] { serve(); }).detach();
        ++helper_count_;
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  unsigned thread_count() const { return helper_count_ + 1; }

  void run(RowJob& job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(&job);
    }
    work_ready_.notify_all();
    std::unique_lock lock(mutex_);
    while (claim_and_run(job, lock)) {
    }
    job_finished_.wait(lock, [&] { return job.finished_tasks == job.task_count; });
  }

 private:
  // Claims the next task of `job` and runs it with the lock released; false when none is left.
  bool claim_and_run(RowJob& job, std::unique_lock<std::mutex>& lock) {
    if (job.next_task == job.task_count) return false;
    const std::size_t task = job.next_task++;
    if (job.next_task == job.task_count) std::erase(queue_, &job);
    lock.unlock();
    const std::size_t first = task * job.rows_per_task;
    job.run_range(job.context, first, std::min(job.rows, first + job.rows_per_task));
    lock.lock();
    if (++job.finished_tasks == job.task_count) job_finished_.notify_all();
    return true;
  }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return !queue_.empty(); });
      claim_and_run(*queue_.front(), lock);
    }
  }

  unsigned helper_count_ = 0;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_finished_;
  std::deque<RowJob*> queue_;
};

RowPool& row_pool() {
  static RowPool& pool = *new RowPool();
  return pool;
}

}  // namespace

void run_rows_in_parallel(std::size_t rows, std::size_t min_rows_per_task, RowRangeFunction run_range,
                          void* context) {
  if (rows == 0) return;
  RowPool& pool = row_pool();
  // A few tasks per thread even out rows of unequal cost and threads that start late.
  const std::size_t wanted_tasks = std::size_t{pool.thread_count()} * 4;
  const std::size_t rows_per_task = std::max({std::size_t{1}, min_rows_per_task, rows / wanted_tasks});
  if (pool.thread_count() == 1 || rows <= rows_per_task) {
    run_range(context, 0, rows);
    return;
  }
  RowJob job{.run_range = run_range,
             .context = context,
             .rows = rows,
             .rows_per_task = rows_per_task,
             .task_count = (rows + rows_per_task - 1) / rows_per_task};
  pool.run(job);
}

}  // namespace sh::detail

namespace sh {

std::size_t parallel_thread_count() {
  return detail::row_pool().thread_count();
}

}  // namespace sh
