/*
 * Speaks the VXI-11 core protocol as ONC RPC calls over one TCP connection. The constructor opens
 * the link with create_link, and query does one device_write, then device_reads until a reply
 * carries the END reason. Every request goes through call, which frames it as one record, reads
 * back the reply's fragments and checks the reply header. put, putOpaque and get encode and decode
 * big-endian 32-bit words and padded opaque data.
 */
#include "Vxi11Client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "LoopbackSocket.h"

namespace {

constexpr std::uint32_t kCore = 0x0607AF;
constexpr std::uint32_t kCreateLink = 10;
constexpr std::uint32_t kWrite = 11;
constexpr std::uint32_t kRead = 12;
constexpr std::uint32_t kEnd = 0x08;
constexpr std::uint32_t kReasonEnd = 0x04;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void put(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Writes the length word, the bytes, then zeros up to a multiple of four: "inst0" takes 4 + 5 + 3
// = 12 bytes.
void putOpaque(std::string& out, std::string_view data) {
  put(out, static_cast<std::uint32_t>(data.size()));
  out.append(data);
  out.append((4 - data.size() % 4) % 4, '\0');
}

// Reads the big-endian word at byte at, and throws when fewer than four bytes remain.
std::uint32_t get(const std::string& in, std::size_t at) {
  if (at + 4 > in.size()) throw std::runtime_error("a reply too short");
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

void sendAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t sent = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) fail("send");
    done += static_cast<std::size_t>(sent);
  }
}

void receiveAll(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = recv(fd, data + done, size - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("recv");
    if (got == 0) throw std::runtime_error("the server closed the connection");
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

Vxi11Client::Vxi11Client(int port, std::string_view device) : fd_(connectLoopback(port)) {
  std::string arguments;
  put(arguments, 1);  // client id
  put(arguments, 0);  // no lock
  put(arguments, 0);
  putOpaque(arguments, device);
  const std::string results = call(kCreateLink, arguments);
  if (get(results, 0) != 0) throw std::runtime_error("create_link refused");
  // The results hold the error word, then the link id that every later write and read must carry.
  link_ = get(results, 4);
}

Vxi11Client::~Vxi11Client() { close(fd_); }

std::string Vxi11Client::call(std::uint32_t procedure, const std::string& arguments) {
  std::string record;
  // The record mark's length covers everything after it, so the mark is written only once the
  // record is complete.
  put(record, 0);  // the record mark, filled in below
  put(record, ++xid_);
  put(record, 0);  // call
  put(record, 2);
  put(record, kCore);
  put(record, 1);
  put(record, procedure);
  for (int i = 0; i < 4; ++i) put(record, 0);  // no credential, no verifier
  record += arguments;
  std::string mark;
  // The top bit marks this as the last fragment, and the low 31 bits give its length.
  put(mark, 0x80000000U | static_cast<std::uint32_t>(record.size() - 4));
  record.replace(0, 4, mark);
  sendAll(fd_, record);
  std::string reply;
  // A reply can arrive as several fragments, so their bodies are joined until one carries the
  // last-fragment bit.
  for (bool last = false; !last;) {
    char header[4];
    receiveAll(fd_, header, 4);
    const std::uint32_t word = get(std::string(header, 4), 0);
    last = (word & 0x80000000U) != 0;
    const std::size_t size = word & 0x7FFFFFFFU;
    const std::size_t at = reply.size();
    reply.resize(at + size);
    receiveAll(fd_, reply.data() + at, size);
  }
  // xid, reply, accepted, verifier (flavour, empty body), success
  if (get(reply, 0) != xid_ || get(reply, 8) != 0 || get(reply, 20) != 0) {
    throw std::runtime_error("the call was not accepted");
  }
  // Offset 24 is where the results start after the header words checked above; this relies on an
  // empty verifier body.
  return reply.substr(24);
}

std::string Vxi11Client::query(std::string_view text) {
  std::string arguments;
  put(arguments, link_);
  put(arguments, 1000);  // io_timeout
  put(arguments, 0);     // lock_timeout
  put(arguments, kEnd);
  putOpaque(arguments, std::string(text) + "\n");
  if (get(call(kWrite, arguments), 0) != 0) throw std::runtime_error("device_write failed");
  std::string reply;
  for (;;) {
    std::string read;
    put(read, link_);
    put(read, 65536);  // requestSize
    put(read, 1000);   // io_timeout
    put(read, 0);      // lock_timeout
    put(read, 0);      // flags
    put(read, 0);      // termChar
    const std::string results = call(kRead, read);
    if (get(results, 0) != 0) throw std::runtime_error("device_read failed");
    // The device_read results hold the error at 0, the reason at 4, the data's length at 8 and its
    // bytes from 12.
    const std::uint32_t size = get(results, 8);
    reply.append(results, 12, size);
    // Without the END reason the reply is incomplete, and another read fetches more of it.
    if ((get(results, 4) & kReasonEnd) != 0) break;
  }
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  return reply;
}
