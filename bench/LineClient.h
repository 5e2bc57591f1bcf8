// A blocking TCP client that exchanges text lines, as an SCPI client over a
// raw socket does: TCP_NODELAY, one write per line, replies read to their LF.
#pragma once

#include <string>
#include <string_view>

class LineClient {
 public:
  // Connects to 127.0.0.1:port; throws std::runtime_error on failure.
  explicit LineClient(int port);
  ~LineClient();
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  void send(std::string_view line);  // line with its LF
  std::string readLine();            // without its LF; throws at the end of the stream

 private:
  int fd_;
  std::string buffer_;
};
