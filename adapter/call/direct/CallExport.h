// Calls an adapter export directly: this platform has one calling convention.
#pragma once

namespace orvex::adapter {

template <class Result, class Function, class... Args>
Result callExport(Function* function, Args... args) {
  return function(args...);
}

}  // namespace orvex::adapter
