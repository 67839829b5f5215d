#include "kit/base/OdCpuCount.h"

#include <sched.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

unsigned odAffinityCpus() {
  // A mask big enough for any machine this runs on; the kernel says when it is not.
  for (int cpus = 1024; cpus <= 65536; cpus *= 4) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const int rc = sched_getaffinity(0, size, set);
    const int n = rc == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (rc == 0) return unsigned(n);
    if (errno != EINVAL) return 0;
  }
  return 0;
}

namespace {

std::string cpuCountFileText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whole CPUs a quota of `quota` per `period` microseconds allows; 0 for no quota.
unsigned cpusOfQuota(double quota, double period) {
  if (!(quota > 0) || !(period > 0) || !std::isfinite(quota / period)) return 0;
  const double cpus = std::ceil(quota / period - 1e-9);
  return cpus < 1 ? 1u : cpus > 65536 ? 65536u : unsigned(cpus);
}

// The quota of one cgroup directory; 0 when it has none (or no such files).
unsigned cgroupDirLimit(const std::string& dir, bool v2) {
  if (v2) {
    std::istringstream in(cpuCountFileText(dir + "/cpu.max"));
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max") return 0;
    try {
      return cpusOfQuota(std::stod(quota), period);
    } catch (...) {
      return 0;
    }
  }
  std::istringstream q(cpuCountFileText(dir + "/cpu.cfs_quota_us")), p(cpuCountFileText(dir + "/cpu.cfs_period_us"));
  double quota = 0, period = 0;
  if (!(q >> quota) || !(p >> period)) return 0;
  return cpusOfQuota(quota, period);
}

// The smallest quota of `path` and the cgroups above it, under `mount`.
unsigned cgroupPathLimit(const std::string& mount, std::string path, bool v2) {
  unsigned limit = 0;
  for (;;) {
    const unsigned here = cgroupDirLimit(mount + path, v2);
    if (here && (!limit || here < limit)) limit = here;
    if (path.empty() || path == "/") break;
    const auto slash = path.find_last_of('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
  return limit;
}

}  // namespace

unsigned odCgroupCpuLimit(const std::string& cgroupRoot, const std::string& membership) {
  unsigned limit = 0;
  auto take = [&](unsigned l) {
    if (l && (!limit || l < limit)) limit = l;
  };
  std::istringstream lines(membership);
  for (std::string line; std::getline(lines, line);) {
    // "id:controllers:path"; version 2 has id 0 and no controllers.
    const auto a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
    if (path.empty() || path[0] != '/') continue;
    if (controllers.empty()) {
      take(cgroupPathLimit(cgroupRoot, path, true));
      continue;
    }
    std::vector<std::string> names;
    std::istringstream list(controllers);
    for (std::string n; std::getline(list, n, ',');) names.push_back(n);
    bool cpu = false;
    for (const auto& n : names) cpu = cpu || n == "cpu";
    if (!cpu) continue;
    // Mounted under the joined controller names, often also under "cpu" alone.
    take(cgroupPathLimit(cgroupRoot + "/" + controllers, path, false));
    if (controllers != "cpu") take(cgroupPathLimit(cgroupRoot + "/cpu", path, false));
  }
  return limit;
}

unsigned odProcessCpuLimit() {
  static const unsigned limit = odCgroupCpuLimit("/sys/fs/cgroup", cpuCountFileText("/proc/self/cgroup"));
  return limit;
}
