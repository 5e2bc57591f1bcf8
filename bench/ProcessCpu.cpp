/*
 * Sums the first schedstat field, the run time in nanoseconds, over every thread under
 * /proc/<pid>/task. When none of these is readable, it falls back to utime plus stime from
 * /proc/<pid>/stat, converted from clock ticks.
 */
#include "ProcessCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

std::int64_t cpuNs(pid_t pid) {
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  std::int64_t total = 0;
  bool any = false;
  if (DIR* dir = opendir(taskDir.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream stat(taskDir + "/" + entry->d_name + "/schedstat");
      std::int64_t runNs = 0;
      if (stat >> runNs) {
        total += runNs;
        any = true;
      }
    }
    closedir(dir);
  }
  if (any) return total;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The field after the last ')' is the state, field 3, so a command name holding spaces or ')'
  // cannot shift the count.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}
