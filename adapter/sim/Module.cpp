/*
 * Answers the transfers one simulated module sees. send checks a request's shape against the
 * register table and stores the data of a complete setting; receive and receiveString return the
 * answer to a named query code. Each answer comes from a configured fixed reply for that code, or
 * else from its register's source: table constants, stored settings, housekeeping readings taken
 * at the power-on clock's current time, or the channel amplitude loops. Every refusal returns
 * before any state changes, and every accepted setting first advances both loops to now before its
 * bytes are replaced and the listener is told.
 */
#include "Module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Codec.h"
#include "Hex.h"
#include "ModuleFilter.h"
#include "PowerOnClock.h"
#include "SimulatedHousekeeping.h"

namespace tarvish::sim {

namespace {

constexpr const char* kDataRefused = "I2C data not acknowledged";
constexpr const char* kReadRefused = "I2C read not acknowledged";

// Every refusal carries the status kRefused, a text saying what was wrong, and one of the two
// fixed texts above according to direction.
Outcome refuseSend(const std::string& why) { return failure(kRefused, why, kDataRefused); }
Outcome refuseRead(const std::string& why) { return failure(kRefused, why, kReadRefused); }

// One takes the singular: byteCount(1) gives "1 byte", byteCount(3) gives "3 bytes".
std::string byteCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

// Settings start at the table's power-on values, and the seed goes to the noise source that
// housekeeping and measured amplitude draw from.
Module::Module(const PowerOnClock& clock, Replies fixedReplies, std::uint32_t seed)
    : clock_(clock),
      fixedReplies_(std::move(fixedReplies)),
      noise_(seed),
      settings_(powerOnSettings()) {}

Outcome Module::send(std::span<const std::uint8_t> data, bool final) {
  if (data.empty()) return refuseSend("Empty request: a request starts with a command code");
  const std::uint8_t code = data[0];
  const std::optional<Addressed> at = lookup(code);
  if (!at) return refuseSend("Unknown command code " + hexCode(code));
  const Register& reg = *at->reg;
  const std::size_t dataBytes = data.size() - 1;
  // With final 0 only a bare known code passes and nothing is stored; the following receive names
  // that code to get its answer.
  if (!final) {
    if (dataBytes != 0) {
      return refuseSend("Command code " + hexCode(code) + " sent with " + byteCount(dataBytes) +
                        " of data and final 0: a query is the bare code");
    }
    return success();
  }
  // A bare code with final 1 would end the transfer before its answer could be read, so it is
  // refused.
  if (dataBytes == 0) {
    return refuseSend("Query of command code " + hexCode(code) +
                      " sent with final 1: its answer could not be read");
  }
  if (reg.dataBytes == 0) {
    return refuseSend("Command code " + hexCode(code) + " (" + reg.name +
                      ") is read-only and takes no data");
  }
  // For example, offset (0x0F) takes 2 data bytes, so a final send of 0x0F, 0x10 is refused with
  // "takes 2 bytes of data, got 1".
  if (dataBytes != reg.dataBytes) {
    return refuseSend("Command code " + hexCode(code) + " (" + reg.name + ") takes " +
                      byteCount(reg.dataBytes) + " of data, got " + std::to_string(dataBytes));
  }
  // The stored data leaves out the leading command code.
  store(*at, data.subspan(1));
  return success();
}

Outcome Module::receive(std::uint8_t code, std::span<std::uint8_t> buffer) {
  const std::optional<Addressed> at = lookup(code);
  if (!at) return refuseRead("Unknown command code " + hexCode(code));
  const Register& reg = *at->reg;
  if (reg.source == Source::Text) {
    return refuseRead("Command code " + hexCode(code) + " (" + reg.name +
                      ") answers with a text: receive it as a string");
  }
  // The length must match exactly: firmware version (0x03) answers 2 bytes, so a 4-byte buffer is
  // refused.
  if (buffer.size() != reg.replyBytes) {
    return refuseRead("Command code " + hexCode(code) + " (" + reg.name + ") answers " +
                      byteCount(reg.replyBytes) + ", " + std::to_string(buffer.size()) +
                      " requested");
  }
  // A fixed reply for a byte register has already been checked to have exactly replyBytes bytes,
  // so the copy fills the buffer exactly.
  const std::vector<std::uint8_t> bytes = answer(*at);
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return success();
}

Outcome Module::receiveString(std::uint8_t code, std::span<char> buffer) {
  const std::optional<Addressed> at = lookup(code);
  if (!at) return refuseRead("Unknown command code " + hexCode(code));
  const Register& reg = *at->reg;
  if (reg.source != Source::Text) {
    return refuseRead("Command code " + hexCode(code) + " (" + reg.name + ") answers " +
                      byteCount(reg.replyBytes) + ", not a text: receive it as bytes");
  }
  const std::vector<std::uint8_t> text = answer(*at);
  // One place is kept for the terminator, so a 10-character buffer gets at most 9 characters of
  // the text.
  const std::size_t length = std::min(text.size(), buffer.size() - 1);
  // copy_n, not memcpy: an empty fixed text has no data pointer at all.
  std::copy_n(text.begin(), length, buffer.begin());
  buffer[length] = '\0';
  return success();
}

// Keeping the table's lengths keeps store and advanceLoops reading within each setting's bytes;
// restore neither advances the loops nor calls the listener.
void Module::restore(const Settings& stored) {
  for (const auto& [code, bytes] : stored) {
    auto it = settings_.find(code);
    if (it != settings_.end() && it->second.size() == bytes.size()) it->second = bytes;
  }
}

// A fixed reply is checked first, so it overrides even stored settings and the measured amplitude.
// It is keyed by the channel's own code, so a reply for channel Y's code leaves channel X's answer
// alone.
std::vector<std::uint8_t> Module::answer(const Addressed& at) {
  const Register& reg = *at.reg;
  const auto code = static_cast<std::uint8_t>(reg.code + at.channel);
  if (auto fixed = fixedReplies_.find(code); fixed != fixedReplies_.end()) return fixed->second;
  std::vector<std::uint8_t> bytes(reg.replyBytes);
  const double now = clock_.seconds();
  switch (reg.source) {
    case Source::Constant:
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Little-endian: product number 4711 (0x1267) over 4 bytes gives 0x67, 0x12, 0x00, 0x00.
        bytes[i] = static_cast<std::uint8_t>(reg.value >> (8 * i));
      }
      break;
    case Source::Text:
      // The sized buffer is replaced by exactly the text with no terminator; receiveString adds
      // the terminator.
      bytes.assign(reg.text, reg.text + std::strlen(reg.text));
      break;
    case Source::Stored:
    case Source::FilterPair:
      bytes = settings_.at(code);
      break;
    case Source::Uptime: {
      const auto uptime = uptimeBytes(now);
      bytes.assign(uptime.begin(), uptime.end());
      break;
    }
    case Source::Supply5V:
      orvex::wire::writeU16(bytes.data(), supply5V(now, noise_));
      break;
    case Source::Supply3V:
      orvex::wire::writeU16(bytes.data(), supply3V(now, noise_));
      break;
    case Source::Temperature:
      orvex::wire::writeU16(bytes.data(), temperature(now, noise_));
      break;
    case Source::MeasuredAmplitude:
      orvex::wire::writeU16(bytes.data(), measuredAmplitude(at.channel));
      break;
  }
  return bytes;
}

void Module::store(const Addressed& at, std::span<const std::uint8_t> data) {
  // Without this step, the time since the last advance would run under the new mode or target as
  // if it had been set earlier.
  advanceLoops();  // the loops ran under the old settings until now
  const auto code = static_cast<std::uint8_t>(at.reg->code + at.channel);
  std::vector<std::uint8_t>& held = settings_.at(code);
  // A filter setting carries only Beta; Alpha is derived from it and written into the first two
  // held bytes, with Beta in the third.
  if (at.reg->source == Source::FilterPair) {
    orvex::wire::writeU16(held.data(), alphaForBeta(data[0]));
    held[2] = data[0];
  } else {
    held.assign(data.begin(), data.end());
  }
  if (listener_) listener_(settings_);
}

void Module::advanceLoops() {
  const double now = clock_.seconds();
  // Each channel reads its own mode, desired amplitude and FLT setting at the loop register's code
  // plus the channel.
  for (int channel = 0; channel < 2; ++channel) {
    const auto setting = [&](Loop input) -> const std::vector<std::uint8_t>& {
      return settings_.at(static_cast<std::uint8_t>(loopCode(input) + channel));
    };
    const std::vector<std::uint8_t>& filter = setting(Loop::Filter);
    const LoopSettings loop{
        setting(Loop::Mode)[0],
        static_cast<double>(orvex::wire::readU16(setting(Loop::Desired).data())),
        fltTimeConstant(orvex::wire::readU16(filter.data()), filter[2]),
    };
    loops_[static_cast<std::size_t>(channel)].advance(now, loop);
  }
}

// The loops are advanced to now first, so the answer reflects the time since the last setting or
// reading.
std::uint16_t Module::measuredAmplitude(int channel) {
  advanceLoops();
  const double level = loops_[static_cast<std::size_t>(channel)].millivolts();
  // The measurement picks up a few millivolts of noise while the output runs.
  const double noisy = level > 0 ? level + noise_.next(3) : 0;
  // Rounding and clamping keep negative noise near zero from wrapping: a level of 1.2 with noise
  // of -3 reads 0.
  return static_cast<std::uint16_t>(std::clamp(std::round(noisy), 0.0, 65535.0));
}

}  // namespace tarvish::sim
