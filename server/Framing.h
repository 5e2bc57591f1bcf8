// Cuts a client's byte stream into command lines: a line ends with LF, a CR
// before it is dropped. A line longer than kMaxLine is not kept: it is
// reported once, and everything up to its LF is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::server {

class LineFramer {
 public:
  static constexpr std::size_t kMaxLine = std::size_t{64} * 1024;

  // Feeds bytes; calls onLine(std::string_view) for each complete line and
  // onOverrun() for each line that was too long, in the order they end.
  template <class OnLine, class OnOverrun>
  void feed(std::string_view bytes, OnLine onLine, OnOverrun onOverrun) {
    while (!bytes.empty()) {
      const std::size_t lf = bytes.find('\n');
      const std::string_view part = bytes.substr(0, lf);
      if (!overrun_) {
        // One byte more than the limit is kept, for the CR of a CR LF.
        const std::size_t room = kMaxLine + 1 - pending_.size();
        pending_.append(part.substr(0, room));
        if (part.size() > room) overrun_ = true;
      }
      if (lf == std::string_view::npos) return;
      bytes.remove_prefix(lf + 1);
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
      if (overrun_ || pending_.size() > kMaxLine) {
        onOverrun();
      } else {
        onLine(std::string_view(pending_));
      }
      pending_.clear();
      overrun_ = false;
    }
  }

 private:
  std::string pending_;
  bool overrun_ = false;
};

}  // namespace orvex::server
