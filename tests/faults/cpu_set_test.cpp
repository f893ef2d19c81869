// The platform layer's count of the processors the process may run on,
// under an affinity mask narrower than the machine (what taskset and a
// container's CPU set do).
#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

#include "platform/platform.h"

namespace velmora {
namespace {

// The calling thread's mask for the life of the object; the old one is put
// back after. A process's first thread is what sched_getaffinity(0) reads.
class NarrowedAffinity {
 public:
  explicit NarrowedAffinity(const std::vector<int>& cpus) {
    CPU_ZERO(&saved_);
    ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (int cpu : cpus) CPU_SET(cpu, &narrow);
    ok_ = ok_ && sched_setaffinity(0, sizeof narrow, &narrow) == 0;
  }
  ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

TEST(CpuSet, CountsTheMaskNotTheMachine) {
  const std::vector<int> allowed = AllowedCpus();
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(platform::UsableProcessorCount(), allowed.size());
  // The first one, the first two, and two that are not neighbours (a mask
  // with a hole, as `taskset -c 9,11` gives).
  std::vector<std::vector<int>> masks = {{allowed[0]}};
  if (allowed.size() >= 2) masks.push_back({allowed[0], allowed[1]});
  if (allowed.size() >= 3) masks.push_back({allowed[0], allowed[2]});
  for (const std::vector<int>& mask : masks) {
    SCOPED_TRACE(mask.size());
    NarrowedAffinity narrowed(mask);
    ASSERT_TRUE(narrowed.ok());
    EXPECT_EQ(platform::UsableProcessorCount(), mask.size());
  }
  EXPECT_EQ(platform::UsableProcessorCount(), allowed.size());
}

}  // namespace
}  // namespace velmora
