#include "walk/work_pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <numeric>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "walk/check_words.h"

namespace velmora {
namespace {

class Pool {
 public:
  explicit Pool(const PoolWork& work)
      : work_(work), finished_(work.items, 0), handOut_(work.items), progress_(PoolWorkers(work)) {
    std::iota(handOut_.begin(), handOut_.end(), size_t{0});
    if (!work.weights.empty())
      std::stable_sort(handOut_.begin(), handOut_.end(),
                       [&](size_t a, size_t b) { return Weight(a) > Weight(b); });
  }

  PoolEnd Run() {
    const size_t wanted = progress_.size();
    std::vector<std::thread> threads;
    threads.reserve(wanted);
    try {
      for (size_t w = 0; w < wanted; ++w) {
        std::function<void()> body = [this, w] { Work(static_cast<unsigned>(w)); };
        threads.push_back(work_.startThread ? work_.startThread(std::move(body)) : std::thread(std::move(body)));
      }
    } catch (const std::system_error& error) {
      // Fewer threads than asked for (a process limit): the ones that started
      // do all the work. None at all is no run; the caller says so in a line
      // instead of the abort an escaping system_error would be.
      if (threads.empty()) throw NoWorkerThread("cannot start a worker thread: " + error.code().message());
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = threads.size();
    }
    started_.store(true);

    std::exception_ptr mergeError;
    try {
      MergeInOrder();
    } catch (...) {
      mergeError = std::current_exception();
      stop_.store(true);
    }
    stop_.store(true);  // no-op when all is done; otherwise the workers leave
    {
      // Under the lock: a worker between its test for room and its wait
      // would otherwise miss this wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
    }
    room_.notify_all();
    for (std::thread& t : threads) t.join();
    if (workError_) std::rethrow_exception(workError_);
    if (mergeError) std::rethrow_exception(mergeError);
    if (merged_ != work_.items && !satisfied_) return PoolEnd::kStopped;
    if (work_.progress) work_.progress({work_.totalValues, work_.totalValues, work_.totalWork, work_.totalWork});
    return PoolEnd::kDone;
  }

 private:
  uint64_t Weight(size_t item) const { return item < work_.weights.size() ? work_.weights[item] : 0; }

  ProgressCount Done() const {
    ProgressCount count{0, work_.totalValues, 0, work_.totalWork};
    for (const WorkerProgress& p : progress_) {
      count.values += p.Values();
      count.work += p.Work();
    }
    return count;
  }

  void Work(unsigned worker) {
    LoadCheckFloatWords();
    const PoolWorker self{worker, stop_, progress_[worker]};
    for (;;) {
      if (stop_.load(std::memory_order_relaxed)) break;
      const size_t next = next_.fetch_add(1);
      if (next >= work_.items) break;
      if (work_.window != 0 && !WaitForRoom(next)) break;
      const size_t item = handOut_[next];
      bool done = false;
      try {
        done = work_.run(item, self);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!workError_) workError_ = std::current_exception();
        stop_.store(true);
      }
      if (!done) break;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_[item] = 1;
      }
      changed_.notify_one();
    }
    // The count is set once every thread is started; wait for that so that
    // an early leaver is not counted before it was counted in.
    while (!started_.load()) std::this_thread::yield();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --running_;
    }
    changed_.notify_one();
  }

  // Whether item `next` may start: false when the run stopped meanwhile.
  bool WaitForRoom(size_t next) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return stop_.load() || next < merged_.load() + work_.window; });
    return !stop_.load();
  }

  void MergeInOrder() {
    const auto tick = std::chrono::milliseconds(work_.tickMilliseconds);
    auto nextTick = std::chrono::steady_clock::now() + tick;
    // The tick comes between merges too: a merge can be slow (a part file to
    // copy), and a calling thread that falls behind must still show progress
    // and notice a stop. Once stopped, nothing more is merged.
    auto tickIfDue = [&] {
      if (std::chrono::steady_clock::now() < nextTick) return;
      nextTick = std::chrono::steady_clock::now() + tick;
      if (work_.progress) work_.progress(Done());
      if (work_.shouldStop && work_.shouldStop()) stop_.store(true);
    };
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      while (merged_ < work_.items && finished_[merged_] && !stop_.load()) {
        const size_t item = merged_.load();
        lock.unlock();
        work_.merge(item);
        lock.lock();
        merged_.store(item + 1);
        if (work_.window != 0) room_.notify_all();
        if (work_.satisfied && work_.satisfied()) {
          satisfied_ = true;
          return;
        }
        lock.unlock();
        tickIfDue();
        lock.lock();
      }
      if (merged_ == work_.items || running_ == 0 || stop_.load()) return;
      changed_.wait_until(lock, nextTick);
      lock.unlock();
      tickIfDue();
      lock.lock();
    }
  }

  const PoolWork& work_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> finished_;  // by item, under mutex_
  std::vector<size_t> handOut_;  // the items in the order the workers take them
  std::vector<WorkerProgress> progress_;  // by worker
  size_t running_ = 0;          // workers not yet left, under mutex_
  // Raised by the calling thread only, under mutex_; read by workers that
  // wait for room.
  std::atomic<size_t> merged_{0};
  bool satisfied_ = false;       // the calling thread's
  std::condition_variable room_;  // merged_ rose, or the run stopped
  std::exception_ptr workError_;
};

}  // namespace

unsigned PoolWorkers(const PoolWork& work) {
  const size_t wanted = work.workers == 0 ? 1 : work.workers;
  return static_cast<unsigned>(wanted < work.items ? wanted : work.items);
}

PoolEnd RunPool(const PoolWork& work) {
  if (work.items == 0) return PoolEnd::kDone;
  Pool pool(work);
  return pool.Run();
}

}  // namespace velmora
