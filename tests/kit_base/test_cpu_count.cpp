/*
 * Tests the CPU-count helpers. The cgroup quota reader runs against throwaway directory trees laid
 * out like cgroup v1 and v2 mounts, together with membership text in the format of a process's
 * cgroup file. The affinity count is compared with the calling thread's scheduler mask. Each case
 * builds its own tree under a temporary directory, which the tree's destructor removes.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/OdCpuCount.h"

namespace {

namespace fs = std::filesystem;

// A cgroup tree laid out as the system mounts it, made fresh for each case.
class CgroupTree {
public:
  // mkdtemp fills in the X's in place. If it fails, m_root stays empty, which each test asserts
  // against.
  CgroupTree() {
    char name[] = "/tmp/tessary-cgroup-XXXXXX";
    if (mkdtemp(name)) m_root = name;
  }
  ~CgroupTree() {
    // Errors go to the error_code, so the destructor never throws.
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  void write(const std::string& file, const std::string& text) {
    const fs::path p = fs::path(m_root) / file;
    // Missing parent directories are created first, so a case can name a nested path such as
    // a/b/c/cpu.max directly.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  const std::string& root() const { return m_root; }

private:
  std::string m_root;
};

TEST(CgroupCpuLimit, TheSmallestQuotaOnTheWayUpHoldsRoundedUpToWholeCpus) {
  struct Case {
    const char* what;
    std::string membership;
    std::vector<std::pair<std::string, std::string>> files;
    // The expected limit in whole CPUs, with 0 meaning no limit. It is quota divided by period,
    // rounded up, taking the smallest along the path. For example, 150000/100000 is 1.5, which
    // gives 2. A leaf allowing 8 CPUs is capped by 300000/100000 at the top, which gives 3.
    unsigned cpus;
  };
  const Case cases[] = {
      {"v2 no quota", "0::/user.slice/app\n", {{"user.slice/app/cpu.max", "max 100000\n"}}, 0},
      {"v2 two CPUs", "0::/app\n", {{"app/cpu.max", "200000 100000\n"}}, 2},
      {"v2 one and a half rounds up", "0::/app\n", {{"app/cpu.max", "150000 100000\n"}}, 2},
      {"v2 a tenth is still one", "0::/app\n", {{"app/cpu.max", "10000 100000\n"}}, 1},
      {"v2 a parent caps its child",
       "0::/a/b/c\n",
       {{"a/cpu.max", "300000 100000\n"}, {"a/b/cpu.max", "max 100000\n"}, {"a/b/c/cpu.max", "800000 100000\n"}},
       3},
      {"v2 the container's own root (the named path is the host's)", "0::/host/slice/x\n", {{"cpu.max", "200000 100000\n"}},
       2},
      {"v1 joined controllers",
       "4:memory:/x\n3:cpu,cpuacct:/docker/abc\n",
       {{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "400000\n"}, {"cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
       4},
      {"v1 no quota (-1)",
       "1:cpu:/\n",
       {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       0},
      {"v1 mounted under cpu alone",
       "3:cpuacct,cpu:/k\n",
       {{"cpu/k/cpu.cfs_quota_us", "50000\n"}, {"cpu/k/cpu.cfs_period_us", "25000\n"}},
       2},
      {"only other controllers", "4:memory:/x\n", {{"memory/x/cpu.max", "100000 100000\n"}}, 0},
      {"garbage", "::::\nnot a line\n0::relative\n", {{"cpu.max", "lots\n"}}, 0},
      {"a period of zero", "0::/\n", {{"cpu.max", "100000 0\n"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each case keeps one case's files out of the next.
    CgroupTree tree;
    ASSERT_FALSE(tree.root().empty());
    for (const auto& [file, text] : c.files) tree.write(file, text);
    EXPECT_EQ(odCgroupCpuLimit(tree.root(), c.membership), c.cpus);
  }
}

TEST(CgroupCpuLimit, AMissingTreeOrEmptyMembershipSetsNoLimit) {
  // A missing root and an empty membership are both treated as no limit, not as errors.
  EXPECT_EQ(odCgroupCpuLimit("/nonexistent-cgroup-root", "0::/a\n1:cpu:/b\n"), 0u);
  EXPECT_EQ(odCgroupCpuLimit("/sys/fs/cgroup", ""), 0u);
}

TEST(AffinityCpus, CountsTheCpusOfTheCallingThreadsMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A pid of 0 asks for the calling thread's own mask, which odAffinityCpus is expected to count.
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(odAffinityCpus(), unsigned(CPU_COUNT(&set)));
}

}  // namespace
