/*
 * Stands in for the kernel's i2c-dev interface so the backend can be tested without hardware.
 * Open, close, the functions query and the bus listing answer from the configured FakeBus. Each
 * transfer is first checked the way the kernel would check it, then either takes the next scripted
 * result or is played against the simulated module. State is shared between calls: open_ gates
 * every transfer, code_ holds the command code of the last one-byte write until the next read uses
 * it, and transfers_ records what was seen. A read returns module data only after such a write,
 * and otherwise returns idle 0xFF bytes.
 */
#include "FakeI2cDevice.h"

#include <algorithm>
#include <cerrno>

#include "FakeDeviceHooks.h"
#include "Module.h"
#include "ModuleModel.h"

namespace tarvish::i2cdev::test {

namespace {

// What a read delivers wherever nothing answers: no pending code, an unknown code, or a module
// that fails the receive. Reads are padded with it past the reply.
constexpr std::uint8_t kIdleBus = 0xFF;
// Written into every read buffer when a scripted non-negative result replaces the bus, so a test
// can tell those bytes were never real data.
constexpr std::uint8_t kJunk = 0xEE;

}  // namespace

FakeI2cDevice::FakeI2cDevice(FakeBus bus, sim::Module* module, std::uint16_t moduleAddress)
    : bus_(std::move(bus)), module_(module), moduleAddress_(moduleAddress) {}

// opens_ counts every attempt, including failed ones. The checks run in order: path match,
// configured openError, already open. An empty bus path therefore always gives -ENOENT, whatever
// path is asked for.
int FakeI2cDevice::open(const std::string& path) {
  FakeSystemCall call("open");
  ++opens_;
  if (bus_.path.empty() || path != bus_.path) return -ENOENT;
  if (bus_.openError != 0) return -bus_.openError;
  if (open_) return -EBUSY;  // the backend opens its device once
  open_ = true;
  return kFd;
}

void FakeI2cDevice::close(int fd) {
  FakeSystemCall call("close");
  if (fd == kFd) open_ = false;
}

// plainI2c is written only on success; on any error the caller's value is left as it was.
int FakeI2cDevice::functions(int fd, bool& plainI2c) {
  FakeSystemCall call("I2C_FUNCS");
  if (fd != kFd || !open_) return -EBADF;
  if (bus_.functionsError != 0) return -bus_.functionsError;
  plainI2c = bus_.plainI2c;
  return 0;
}

std::vector<BusEntry> FakeI2cDevice::buses() {
  FakeSystemCall call("sysfs");
  return bus_.listed;
}

// The first rule that fails decides the errno. A zero-length message with null bytes passes the
// -EFAULT check, which needs length > 0, and can still be refused as -EOPNOTSUPP.
int FakeI2cDevice::kernelCheck(int fd, std::span<const Message> messages) const {
  if (fd != kFd || !open_) return -EBADF;
  if (messages.empty() || messages.size() > kMaxMessages) return -EINVAL;
  for (const Message& m : messages) {
    if (m.length > kMaxMessageBytes || m.address > 0x7F) return -EINVAL;
    if (m.bytes == nullptr && m.length > 0) return -EFAULT;
    if (m.length == 0 && bus_.noZeroLength) return -EOPNOTSUPP;
  }
  return 0;
}

// The reply buffer is always `length` bytes: the module's reply is truncated or padded with 0xFF.
// For a text register of "Nov 27 2026", a 4-byte read gets "Nov ". A 16-byte read gets the 11
// characters, the terminator, then four 0xFF bytes.
std::vector<std::uint8_t> FakeI2cDevice::answer(std::size_t length) {
  std::vector<std::uint8_t> wire(length, kIdleBus);
  const std::optional<std::uint8_t> code = code_;
  // The code is cleared before the lookup, so an unknown code or a failed receive also ends the
  // pending query, and a second read gets idle bytes.
  code_.reset();
  if (!code) return wire;
  const std::optional<sim::Addressed> at = sim::lookup(*code);
  if (!at) return wire;
  const sim::Register& reg = *at->reg;
  std::vector<std::uint8_t> bytes;
  if (reg.source == sim::Source::Text) {
    // The text and its terminator, however long the read.
    std::vector<char> text(std::max<std::size_t>(length, reg.replyBytes) + 1, '\0');
    if (!module_->receiveString(*code, text).ok()) return wire;
    const auto end = std::find(text.begin(), text.end(), '\0');
    bytes.assign(text.begin(), end + 1);
  } else {
    bytes.assign(reg.replyBytes, 0);
    if (!module_->receive(*code, bytes).ok()) return wire;
  }
  std::copy_n(bytes.begin(), std::min(bytes.size(), length), wire.begin());
  return wire;
}

// Every message must address the module, and a missing module gives -ENXIO. A one-byte write is a
// command code held for the next read. Longer writes are sent with final true and clear any held
// code. Zero-length writes reach no module. Read data is staged and copied out only when every
// message succeeds, so an error leaves the caller's read buffers untouched.
int FakeI2cDevice::onTheBus(std::span<Message> messages) {
  std::vector<std::vector<std::uint8_t>> delivered(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& m = messages[i];
    if (module_ == nullptr || m.address != moduleAddress_) return -ENXIO;
    if (m.read) {
      delivered[i] = answer(m.length);
    } else if (m.length == 1) {
      const std::uint8_t code = m.bytes[0];
      if (!module_->send(std::span(&code, 1), false).ok()) return -EREMOTEIO;
      // The code is held only after the module accepts it.
      code_ = code;
    } else if (m.length > 1) {
      code_.reset();
      if (!module_->send(std::span(m.bytes, m.length), true).ok()) return -EREMOTEIO;
    }
  }
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages[i].read) std::copy(delivered[i].begin(), delivered[i].end(), messages[i].bytes);
  }
  return static_cast<int>(messages.size());
}

// If scripted results are queued, each transfer that passes the check consumes one instead of
// reaching the module. Transfers the check refuses consume none.
int FakeI2cDevice::transfer(int fd, std::span<Message> messages) {
  FakeSystemCall call("I2C_RDWR");
  int result = kernelCheck(fd, messages);
  if (result == 0 && !scripted_.empty()) {
    result = scripted_.front();
    scripted_.pop_front();
    if (result >= 0) {
      for (Message& m : messages) {
        if (m.read) std::fill_n(m.bytes, m.length, kJunk);
      }
    }
  } else if (result == 0) {
    result = onTheBus(messages);
  }
  if (recording) {
    FakeTransfer seen;
    for (const Message& m : messages) {
      // Read bytes are recorded only on full success (result equal to the message count); for
      // example, a scripted -EIO records its reads with no bytes. Writes always show.
      const bool shows = !m.read || result == static_cast<int>(messages.size());
      seen.push_back({m.address, m.read, m.length,
                      shows && m.bytes != nullptr
                          ? std::vector<std::uint8_t>(m.bytes, m.bytes + m.length)
                          : std::vector<std::uint8_t>{}});
    }
    transfers_.push_back(std::move(seen));
  }
  return result;
}

}  // namespace tarvish::i2cdev::test
