// The CPU time another process has used, for the benchmarks' CPU shares.
#pragma once

#include <sys/types.h>

#include <cstdint>

// CPU time the process has used, in nanoseconds: the scheduler's run time of
// every thread, or user plus system time at tick resolution where the
// scheduler's statistics are not available.
std::int64_t cpuNs(pid_t pid);
