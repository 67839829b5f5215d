#pragma once

#include <string>

// CPUs the calling thread may run on (its affinity mask: taskset, a container's cpuset); 0 when
// the system does not say.
unsigned odAffinityCpus();

// A cgroup's CPU quota as whole CPUs, rounded up; 0 when none is set. `membership` is the text of
// /proc/self/cgroup, `cgroupRoot` where the cgroup file systems are mounted. The cgroup named
// there and every one above it may cap the process: the smallest quota holds. Version 2 reads
// cpu.max, version 1 cpu.cfs_quota_us over cpu.cfs_period_us.
unsigned odCgroupCpuLimit(const std::string& cgroupRoot, const std::string& membership);

// The quota of the cgroup this process runs in (read once; 0 when none).
unsigned odProcessCpuLimit();
