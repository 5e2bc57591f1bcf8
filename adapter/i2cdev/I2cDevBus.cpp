/*
 * Drives an i2c-dev device through the DeviceSystem seam, which returns negated errno values on
 * failure. open resolves the path, opens it, and keeps the descriptor only once I2C_FUNCS shows
 * plain I2C. Every transfer builds Messages over request_ and reply_ and goes through one
 * system_.transfer call. Failures become Outcomes naming slot, address and path through the
 * ErrorNumbers tables. Trace lines are written only when the trace is on.
 */
#include "I2cDevBus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "BusNames.h"
#include "ErrorNumbers.h"
#include "Hex.h"
#include "SlotAddress.h"

namespace tarvish::i2cdev {

namespace {

std::string hexAddress(unsigned address) { return hexNumber(address, 2); }

// " = 2", or " = -1 ENXIO (No such device or address)" as the trace shows a
// system call's result.
std::string result(int value) {
  // A negative value is a negated errno: -6 shows as " = -1 " followed by describeErrno(6).
  if (value >= 0) return " = " + std::to_string(value);
  return " = -1 " + describeErrno(-value);
}

}  // namespace

I2cDevBus::I2cDevBus(DeviceSystem& system, Selection selection, Trace trace)
    : system_(system), selection_(std::move(selection)), trace_(std::move(trace)) {}

I2cDevBus::~I2cDevBus() {
  // fd_ is set only after open's checks pass, so only a fully opened device is closed here.
  if (fd_ >= 0) system_.close(fd_);
}

// A path or a number needs no lookup; a name is matched against system_.buses(), and an empty
// path_ means none matched, with busNamed's problem as the text.
Outcome I2cDevBus::resolvePath() {
  const BusChoice& bus = selection_.bus;
  switch (bus.kind) {
    case BusChoice::Kind::Path:
      path_ = bus.text;
      return success();
    case BusChoice::Kind::Number:
      path_ = busPath(bus.number);
      return success();
    case BusChoice::Kind::Name:
      break;
  }
  const std::vector<BusEntry> buses = system_.buses();
  std::string problem;
  path_ = busNamed(buses, bus.text, problem);
  if (trace_.on()) {
    trace_.line("  /sys/class/i2c-dev: adapter name '" + bus.text + "' -> " +
                (path_.empty() ? "none" : path_));
  }
  if (path_.empty()) return failureWithoutIo(kNoSuchBus, problem);
  return success();
}

Outcome I2cDevBus::open() {
  // A successful open makes later calls no-ops. A failed one leaves fd_ at -1, so the next call
  // resolves and opens again.
  if (fd_ >= 0) return success();
  if (Outcome resolved = resolvePath(); !resolved.ok()) return resolved;
  const int fd = system_.open(path_);
  if (trace_.on()) trace_.line("  open " + path_ + result(fd));
  if (fd < 0) {
    const ErrorMeaning& meaning = openError(-fd);
    return failure(meaning.status, path_ + ": " + meaning.what,
                   "open " + path_ + ": " + describeErrno(-fd));
  }
  bool plainI2c = false;
  // 0 means success, with plainI2c set; a negative value is a negated errno.
  const int functions = system_.functions(fd, plainI2c);
  if (trace_.on()) {
    trace_.line("  I2C_FUNCS" + result(functions) +
                (functions == 0 ? std::string(", plain I2C: ") + (plainI2c ? "yes" : "no") : ""));
  }
  if (functions < 0) {
    // Closing here keeps fd_ at -1, so no descriptor is left open after a refused device.
    system_.close(fd);
    const ErrorMeaning& meaning = functionsError(-functions);
    return failure(meaning.status, path_ + ": " + meaning.what,
                   "ioctl I2C_FUNCS on " + path_ + ": " + describeErrno(-functions));
  }
  if (!plainI2c) {
    system_.close(fd);
    return failure(kNoPlainI2c,
                   path_ +
                       ": the adapter cannot do plain I2C transfers, only SMBus ones; the module "
                       "needs an adapter with I2C_FUNC_I2C",
                   "ioctl I2C_FUNCS on " + path_ + ": I2C_FUNC_I2C missing");
  }
  fd_ = fd;
  return success();
}

std::string I2cDevBus::where(std::uint8_t slot, std::uint16_t address) const {
  return "slot " + std::to_string(slot) + " (address " + hexAddress(address) + " on " + path_ + ")";
}

Outcome I2cDevBus::noModuleThere(std::uint8_t slot) const {
  // The sum is taken as unsigned so it does not wrap in eight bits; a base of 0x70 with slot 9
  // shows as 0x79.
  const unsigned address = unsigned{selection_.address} + slot;
  return failure(kNoAcknowledge,
                 "No acknowledge from slot " + std::to_string(slot) + " (address " +
                     hexAddress(address) + " is past 0x77, no module answers there; bus " + path_ +
                     ")",
                 "No transfer: the address is outside 0x08..0x77");
}

Outcome I2cDevBus::transferFailure(std::uint8_t slot, std::uint16_t address, int done,
                                   std::size_t asked) const {
  // A negative done is looked up in the transfer table. A non-negative but short count, such as 1
  // of 2 messages, is kIncomplete.
  if (done < 0) {
    const ErrorMeaning& meaning = transferError(-done);
    return failure(meaning.status, std::string(meaning.what) + " " + where(slot, address),
                   "I2C_RDWR: " + describeErrno(-done));
  }
  const std::string count =
      std::to_string(done) + " of " + std::to_string(asked) + " messages done";
  return failure(kIncomplete, "Incomplete transfer to " + where(slot, address) + ": " + count,
                 "I2C_RDWR: only " + count);
}

void I2cDevBus::traceTransfer(std::span<const Message> messages, int done) const {
  std::string line = "  I2C_RDWR";
  const bool complete = done == static_cast<int>(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& m = messages[i];
    line += (i == 0 ? " " : ", ") + hexAddress(m.address) + (m.read ? " read " : " write ");
    const std::span<const std::uint8_t> bytes(m.bytes, m.length);
    // A read's buffer is shown only when every message completed; otherwise only its requested
    // length is shown. Written bytes are always shown.
    line += m.read && !complete ? std::to_string(m.length) : traceBytes(bytes);
  }
  trace_.line(line + result(done));
}

Outcome I2cDevBus::run(std::uint8_t slot, std::uint16_t address, std::span<Message> messages) {
  const int done = system_.transfer(fd_, messages);
  if (trace_.on()) traceTransfer(messages, done);
  // The kernel returns the number of messages done, so success needs all of them.
  if (done == static_cast<int>(messages.size())) return success();
  return transferFailure(slot, address, done, messages.size());
}

Outcome I2cDevBus::present(std::uint8_t slot, bool& answers) {
  const std::optional<std::uint16_t> address = slotAddress(selection_.address, slot);
  // answers is cleared first, so every path except done == 1 leaves it false.
  answers = false;
  // A slot with no usable address counts as no module, not as a failure.
  if (!address) return success();
  std::uint8_t probe = 0;
  // A zero-length write touches nothing in the module; an adapter that
  // cannot send one gets a one-byte read instead.
  Message message{*address, noZeroLength_, &probe, static_cast<std::uint16_t>(noZeroLength_)};
  // Until noZeroLength_ is set, this is a write of length 0; after that it is a one-byte read into
  // probe.
  int done = system_.transfer(fd_, std::span(&message, 1));
  if (trace_.on()) traceTransfer(std::span(&message, 1), done);
  // Only EOPNOTSUPP on the zero-length write switches to the read. The switch is remembered, so
  // later checks go straight to the read.
  if (done == -EOPNOTSUPP && !noZeroLength_) {
    noZeroLength_ = true;
    message = {*address, true, &probe, 1};
    done = system_.transfer(fd_, std::span(&message, 1));
    if (trace_.on()) traceTransfer(std::span(&message, 1), done);
  }
  if (done == 1) {
    answers = true;
    return success();
  }
  // Numbers that can only mean an unacknowledged address end the check successfully with answers
  // false; any other error fails it.
  if (done < 0 && meansNoModule(-done)) return success();
  return transferFailure(slot, *address, done, 1);
}

Outcome I2cDevBus::send(std::uint8_t slot, std::span<const std::uint8_t> data, bool final) {
  if (!final) return success();  // held by the front, and sent with its answer's read
  const std::optional<std::uint16_t> address = slotAddress(selection_.address, slot);
  if (!address) return noModuleThere(slot);
  std::copy(data.begin(), data.end(), request_.begin());
  // A setting's final send is a single write message of data's length.
  Message message{*address, false, request_.data(), static_cast<std::uint16_t>(data.size())};
  return run(slot, *address, std::span(&message, 1));
}

Outcome I2cDevBus::readAnswer(std::uint8_t slot, std::span<const std::uint8_t> request,
                              std::size_t length) {
  const std::optional<std::uint16_t> address = slotAddress(selection_.address, slot);
  if (!address) return noModuleThere(slot);
  std::copy(request.begin(), request.end(), request_.begin());
  // The two messages, a write of the request then a read of length bytes into reply_, go in one
  // transfer.
  std::array<Message, 2> messages{{
      {*address, false, request_.data(), static_cast<std::uint16_t>(request.size())},
      {*address, true, reply_.data(), static_cast<std::uint16_t>(length)},
  }};
  return run(slot, *address, messages);
}

Outcome I2cDevBus::receive(std::uint8_t slot, std::span<const std::uint8_t> request,
                           std::span<std::uint8_t> buffer) {
  Outcome read = readAnswer(slot, request, buffer.size());
  // Exactly buffer.size() bytes are copied, the length readAnswer asked for.
  if (read.ok()) std::copy_n(reply_.begin(), buffer.size(), buffer.begin());
  return read;
}

Outcome I2cDevBus::receiveString(std::uint8_t slot, std::span<const std::uint8_t> request,
                                 std::span<char> buffer) {
  // The text's maximum length is read; a longer buffer than one message
  // holds reads what one message holds.
  const std::size_t length = std::min(buffer.size(), kMaxMessageBytes);
  Outcome read = readAnswer(slot, request, length);
  if (!read.ok()) return read;
  const auto end = std::find(reply_.begin(), reply_.begin() + length, std::uint8_t{0});
  // The text ends at the first zero byte or at length, and is cut to buffer.size() - 1 so the
  // terminator fits. With an 8-character buffer and 8 non-zero bytes read, 7 are kept and
  // buffer[7] is set to zero.
  const auto kept = std::min(static_cast<std::size_t>(end - reply_.begin()), buffer.size() - 1);
  std::memcpy(buffer.data(), reply_.data(), kept);
  buffer[kept] = '\0';
  return read;
}

// Nothing is held at this level, as sends with final 0 never reach the bus, so a flush has nothing
// to send or discard.
Outcome I2cDevBus::flush() { return success(); }

}  // namespace tarvish::i2cdev
