// The pool itself: what a worker's failure does, and the float words its
// workers run under.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "walk/check_words.h"
#include "walk/work_pool.h"
#include "profile/fp_env.h"

namespace velmora::locate {
namespace {

TEST(WorkPool, AWorkersExceptionStopsTheRestAndReachesTheCaller) {
  std::vector<size_t> merged;
  PoolWork work;
  work.items = 200;
  work.workers = 4;
  work.run = [](size_t item, const PoolWorker&) {
    if (item == 50) throw std::runtime_error("item 50");
    return true;
  };
  work.merge = [&](size_t item) { merged.push_back(item); };
  try {
    RunPool(work);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "item 50");
  }
  // Whatever was merged is a prefix that stops before the failed item.
  ASSERT_LE(merged.size(), 50u);
  for (size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i], i);
}

// A process limit (RLIMIT_NPROC) refuses threads past some number: the
// starter below refuses every thread from the `refusedFrom`-th on, as
// std::thread does then.
TEST(WorkPool, ThreadsTheSystemRefuses) {
  struct Case {
    unsigned workers;
    unsigned refusedFrom;
    bool done;  // false: NoWorkerThread, nothing merged
  };
  const Case cases[] = {{4, 0, false}, {1, 0, false}, {4, 1, true}, {4, 3, true}};
  for (const Case& c : cases) {
    std::vector<size_t> merged;
    unsigned asked = 0;
    PoolWork work;
    work.items = 100;
    work.workers = c.workers;
    work.run = [](size_t, const PoolWorker&) { return true; };
    work.merge = [&](size_t item) { merged.push_back(item); };
    work.startThread = [&](std::function<void()> body) {
      if (asked++ >= c.refusedFrom) throw std::system_error(EAGAIN, std::generic_category());
      return std::thread(std::move(body));
    };
    const std::string name = std::to_string(c.workers) + " workers, refused from " + std::to_string(c.refusedFrom);
    if (c.done) {
      // The workers that started do all the work, merged as always.
      EXPECT_EQ(RunPool(work), PoolEnd::kDone) << name;
      ASSERT_EQ(merged.size(), 100u) << name;
      for (size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i], i) << name;
    } else {
      try {
        RunPool(work);
        ADD_FAILURE() << name << ": no exception";
      } catch (const NoWorkerThread& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot start a worker thread: " + std::generic_category().message(EAGAIN))
            << name;
      } catch (...) {
        ADD_FAILURE() << name << ": another exception than NoWorkerThread";
      }
      EXPECT_TRUE(merged.empty()) << name;
    }
  }
}

// A window bounds what waits for its merge: with the first item slow, the
// others may run only `window` items ahead of the merge, not to the end.
// And a merge that has what it wants ends the run as done.
TEST(WorkPool, AWindowKeepsTheWorkersNearTheMergeAndEnoughEndsTheRun) {
  std::atomic<size_t> merged{0};
  std::atomic<size_t> furthest{0};  // the most an item started past the merge
  PoolWork work;
  work.items = 60;
  work.workers = 4;
  work.window = 5;
  work.run = [&](size_t item, const PoolWorker&) {
    const size_t ahead = item - merged.load();
    for (size_t seen = furthest.load(); ahead > seen && !furthest.compare_exchange_weak(seen, ahead);) {
    }
    if (item % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
  };
  work.merge = [&](size_t) { merged.fetch_add(1); };
  EXPECT_EQ(RunPool(work), PoolEnd::kDone);
  EXPECT_EQ(merged.load(), 60u);
  EXPECT_LT(furthest.load(), 5u);

  merged = 0;
  work.satisfied = [&] { return merged.load() == 25; };
  EXPECT_EQ(RunPool(work), PoolEnd::kDone);
  EXPECT_EQ(merged.load(), 25u);
}

#if defined(VELMORA_TARGET_AARCH64)

TEST(WorkPool, WorkersRunUnderTheChecksWords) {
  const uint32_t fpcr = ReadFpcr();
  // This thread's FPCR is another one (round toward zero, flush to zero,
  // default NaN), and Linux hands it to every thread it starts.
  LoadFpcr((3u << 22) | (1u << 24) | (1u << 25));
  std::vector<uint32_t> fpcrSeen(8);
  PoolWork work;
  work.items = 8;
  work.workers = 4;
  work.run = [&](size_t item, const PoolWorker&) {
    fpcrSeen[item] = ReadFpcr();
    return true;
  };
  work.merge = [](size_t) {};
  RunPool(work);
  LoadFpcr(fpcr);
  // To nearest, no flush to zero, no default NaN, no trap enable.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(fpcrSeen[i], 0u);
}

#else

TEST(WorkPool, WorkersRunUnderTheChecksWords) {
  const uint16_t x87 = ReadX87ControlWord();
  const uint32_t mxcsr = ReadMxcsr();
  // The words of velmora's checks, as its own run sequence makes them.
  LoadStartupFloatWords();
  MaskAllFloatExceptions();
  const uint16_t checkX87 = ReadX87ControlWord();
  const uint32_t checkMxcsr = ReadMxcsr() & 0xFFC0u;  // the flags aside
  // This thread's words are other ones; a worker must not inherit them.
  LoadX87ControlWord(0x027F);  // 53-bit precision, as some Windows runtimes start threads
  LoadMxcsr(0x9FC0);           // flush to zero, denormals are zero
  std::vector<uint16_t> x87Seen(8);
  std::vector<uint32_t> mxcsrSeen(8);
  PoolWork work;
  work.items = 8;
  work.workers = 4;
  work.run = [&](size_t item, const PoolWorker&) {
    x87Seen[item] = ReadX87ControlWord();
    mxcsrSeen[item] = ReadMxcsr() & 0xFFC0u;  // the flags aside
    return true;
  };
  work.merge = [](size_t) {};
  RunPool(work);
  LoadX87ControlWord(x87);
  LoadMxcsr(mxcsr);
  EXPECT_EQ(checkMxcsr, 0x1F80u);  // round to nearest, all masked, no flush to zero
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(x87Seen[i], checkX87);
    EXPECT_EQ(mxcsrSeen[i], checkMxcsr);
  }
}

#endif

}  // namespace
}  // namespace velmora::locate
