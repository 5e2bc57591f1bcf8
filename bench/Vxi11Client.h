// A blocking VXI-11 client over one core channel connection, as a C++
// program on a lab PC would use it: create_link, then each query one
// device_write with END and device_reads up to the reply's END.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Vxi11Client {
 public:
  // Connects to 127.0.0.1:port and makes a link to the device; throws
  // std::runtime_error on failure.
  Vxi11Client(int port, std::string_view device);
  ~Vxi11Client();
  Vxi11Client(const Vxi11Client&) = delete;
  Vxi11Client& operator=(const Vxi11Client&) = delete;

  // The reply to a query, without its LF.
  std::string query(std::string_view text);

 private:
  std::string call(std::uint32_t procedure, const std::string& arguments);

  int fd_;
  std::uint32_t xid_ = 1;
  std::uint32_t link_ = 0;
};
