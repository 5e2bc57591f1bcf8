/*
 * Implements the library functions in front of the Backend. Each call passes its checks and
 * backend work as a lambda to run, which lets a matching injected failure take the work's place.
 * The call then goes through finish, which keeps a failure's texts for the two error-text calls
 * and writes the trace line. A query spans two calls: a send with final 0 is only checked by the
 * backend and held in held_. The next receive or receiveString takes that request back and hands
 * it to the backend together with the answer buffer. Version and the error-text calls bypass run
 * and finish.
 */
#include "Adapter.h"

#include <span>

#include "Hex.h"

namespace tarvish {

namespace {

// Prefixes info(f).name with Tarvish_, giving the name that starts every error text of f.
std::string nameOf(AdapterFunction f) { return "Tarvish_" + std::string(info(f).name); }

Outcome badArgument(AdapterFunction f, const std::string& what) {
  // Every argument failure has status kBadArgument and a text that starts with the function's
  // name, for example "Tarvish_Send: the length 0 is not positive".
  return failureWithoutIo(kBadArgument, nameOf(f) + ": " + what);
}

// "(a, b, c)" of a trace line.
std::string arguments(std::initializer_list<std::string> items) {
  std::string out = "(";
  for (const std::string& item : items) {
    // out starts as "(", so a size of 1 means no item is in yet: the items a and b give "(a, b)",
    // and no items give "()".
    if (out.size() > 1) out += ", ";
    out += item;
  }
  return out + ")";
}

std::string number(std::int64_t n) { return std::to_string(n); }

}  // namespace

Adapter::Adapter(Backend& backend, const FrontEnvironment& front, Trace trace)
    : backend_(backend),
      slot_(front.slot),
      version_(front.version),
      faults_(front.failures),
      trace_(std::move(trace)) {}

template <class Work>
Outcome Adapter::run(AdapterFunction f, Work work) {
  // The fault check comes before any argument check, so an injected status is returned even for a
  // call with bad arguments, and work is not run at all.
  if (std::optional<Outcome> injected = faults_.onCall(f)) {
    // A failed receive ends its transaction, whatever made it fail.
    if (f == AdapterFunction::Receive || f == AdapterFunction::ReceiveString) held_.drop();
    return *injected;
  }
  return work();
}

template <class Describe>
std::int32_t Adapter::finish(const Outcome& outcome, Describe describe) {
  // Only a failure overwrites error_ and ioError_, so after later successes the error-text calls
  // still report the last failure, or "No error" before any.
  if (!outcome.ok()) {
    error_ = outcome.message;
    ioError_ = outcome.ioMessage;
  }
  // describe runs after the work has finished, so it can show results the work wrote, such as the
  // slot or the received bytes.
  if (trace_.on()) trace_.line(describe() + " = " + number(outcome.status));
  return outcome.status;
}

Outcome Adapter::needOpen(AdapterFunction f) const {
  if (open_) return success();
  return failure(kNotOpen, nameOf(f) + ": the port is not open; call Tarvish_Open first",
                 "Port not open");
}

Outcome Adapter::needSlotArguments(AdapterFunction f, std::int32_t kind, std::int32_t mode) const {
  // Only kind 1 and mode 0, the values the interface header names, are accepted; for example, kind
  // 2 fails as a bad argument before anything is read or written.
  if (kind != kModuleSlotKind) {
    return badArgument(f, "slot kind " + number(kind) + " is not supported (1 = module slot)");
  }
  if (mode != kKeepMaster) {
    return badArgument(f, "mode " + number(mode) + " is not supported (0 = keep bus master)");
  }
  return success();
}

Outcome Adapter::needTransfer(AdapterFunction f, std::int32_t port, const void* pointer,
                              const char* pointerName, std::int32_t count,
                              std::int32_t final) const {
  // The order of the checks decides which text a caller sees when several things are wrong: a
  // closed port is reported first, then the port, pointer, count and final flag.
  if (Outcome opened = needOpen(f); !opened.ok()) return opened;
  if (port != kPort) return badArgument(f, "port " + number(port) + " does not exist (use 1)");
  if (pointer == nullptr) return badArgument(f, std::string(pointerName) + " is a null pointer");
  // count is signed; zero and negative values are refused here, before needBytes casts count to
  // size_t, where -1 would become a huge size.
  if (count <= 0) return badArgument(f, "the length " + number(count) + " is not positive");
  if (final != 0 && final != 1) {
    return badArgument(f, "final must be 0 or 1, not " + number(final));
  }
  return success();
}

Outcome Adapter::needBytes(AdapterFunction f, std::int32_t port, const void* pointer,
                           const char* pointerName, std::int32_t count, std::int32_t final) const {
  if (Outcome checked = needTransfer(f, port, pointer, pointerName, count, final); !checked.ok()) {
    return checked;
  }
  const std::size_t most = backend_.maxTransferBytes();
  // count is known to be positive here, so the cast keeps its value. The default maxTransferBytes
  // is the size_t maximum, so only a backend that overrides it limits the count.
  if (static_cast<std::size_t>(count) > most) {
    return badArgument(f, "at most " + std::to_string(most) + " bytes go in one I2C message, not " +
                              number(count));
  }
  return success();
}

std::uint16_t Adapter::version() {
  if (trace_.on()) trace_.line("Tarvish_Version() = " + hexNumber(version_, 4));
  return version_;
}

std::int32_t Adapter::open() {
  // After one success, further opens return success without calling the backend again; open_ turns
  // true only when the backend succeeds, so a failed open can be retried.
  const Outcome outcome = run(AdapterFunction::Open, [&] {
    if (open_) return success();
    Outcome opened = backend_.open();
    open_ = opened.ok();
    return opened;
  });
  return finish(outcome, [] { return std::string("Tarvish_Open()"); });
}

std::int32_t Adapter::flush() {
  const Outcome outcome = run(AdapterFunction::Flush_LPT, [&] {
    Outcome opened = needOpen(AdapterFunction::Flush_LPT);
    if (!opened.ok()) return opened;
    // Dropping the held request means the next receive cannot pair with a query sent before the
    // flush.
    held_.drop();
    return backend_.flush();
  });
  return finish(outcome, [] { return std::string("Tarvish_Flush_LPT()"); });
}

std::int32_t Adapter::getSlot(std::uint8_t* slot, std::int32_t kind, std::int32_t mode) {
  const auto f = AdapterFunction::GetSlot;
  const Outcome outcome = run(f, [&] {
    // Unlike check and the transfers, getSlot and setSlot do not require the port to be open; the
    // null pointer is reported before the kind and mode checks.
    if (slot == nullptr) return badArgument(f, "slot is a null pointer");
    Outcome checked = needSlotArguments(f, kind, mode);
    if (checked.ok()) *slot = slot_;
    return checked;
  });
  return finish(outcome, [&] {
    // slot_ is read after the work, so a successful trace shows the slot handed back, for example
    // "Tarvish_GetSlot(1, 0) -> 3".
    const std::string result = outcome.ok() ? " -> " + number(slot_) : "";
    return "Tarvish_GetSlot" + arguments({number(kind), number(mode)}) + result;
  });
}

std::int32_t Adapter::setSlot(std::uint8_t slot, std::int32_t kind, std::int32_t mode) {
  const Outcome outcome = run(AdapterFunction::SetSlot, [&] {
    Outcome checked = needSlotArguments(AdapterFunction::SetSlot, kind, mode);
    // Any slot 0..255 is accepted; only kind and mode are checked, and the following check and
    // transfers reach the module in the new slot_.
    if (checked.ok()) slot_ = slot;
    return checked;
  });
  return finish(outcome, [&] {
    return "Tarvish_SetSlot" + arguments({number(slot), number(kind), number(mode)});
  });
}

const char* Adapter::errorMessage() {
  // The fault table sees this call but its result is ignored, so the call cannot fail; the pointer
  // stays valid until a later failing call replaces error_.
  faults_.onCall(AdapterFunction::ErrorMessage);
  if (trace_.on()) trace_.line("Tarvish_ErrorMessage() = " + traceText(error_.c_str()));
  return error_.c_str();
}

const char* Adapter::ioErrorMessage() {
  faults_.onCall(AdapterFunction::IO_ErrorMessage);
  if (trace_.on()) trace_.line("Tarvish_IO_ErrorMessage() = " + traceText(ioError_.c_str()));
  return ioError_.c_str();
}

std::int32_t Adapter::check(std::int32_t port, std::uint8_t* present) {
  const auto f = AdapterFunction::Check;
  bool answers = false;
  const Outcome outcome = run(f, [&] {
    // check reuses needTransfer with a fixed count of 1 and final of 1, so only the open port, the
    // port number and the present pointer can fail it; *present is written only when the probe
    // succeeds.
    Outcome checked = needTransfer(f, port, present, "present", 1, 1);
    if (!checked.ok()) return checked;
    Outcome probed = backend_.present(slot_, answers);
    if (probed.ok()) *present = answers ? 1 : 0;
    return probed;
  });
  return finish(outcome, [&] {
    const std::string result = outcome.ok() ? std::string(" -> ") + (answers ? "1" : "0") : "";
    return "Tarvish_Check" + arguments({number(port)}) + result;
  });
}

std::int32_t Adapter::send(std::int32_t port, const std::uint8_t* data, std::int32_t count,
                           std::int32_t final) {
  const auto f = AdapterFunction::Send;
  const Outcome outcome = run(f, [&] {
    Outcome checked = needBytes(f, port, data, "data", count, final);
    if (!checked.ok()) return checked;
    const std::span request(data, static_cast<std::size_t>(count));
    // With final 1, any query request held from an earlier send is discarded, and these bytes go
    // to the backend as a complete transaction.
    if (final == 1) {
      held_.drop();  // a setting is a transaction of its own
      return backend_.send(slot_, request, true);
    }
    // A query is refused when held_ does not allow another request to be held; only a request the
    // backend accepted is held for the following receive.
    if (Outcome free = held_.mayHold(); !free.ok()) return free;
    Outcome accepted = backend_.send(slot_, request, false);
    if (accepted.ok()) held_.hold(slot_, request);
    return accepted;
  });
  return finish(outcome, [&] {
    std::string bytes = "NULL";
    // The trace line is built even after a failed argument check, so a null pointer prints NULL
    // and a non-positive count prints no bytes.
    if (data != nullptr)
      bytes = traceBytes(std::span(data, count > 0 ? static_cast<std::size_t>(count) : 0));
    return "Tarvish_Send" + arguments({number(port), bytes, number(count), number(final)});
  });
}

std::int32_t Adapter::receive(std::int32_t port, std::uint8_t* buffer, std::int32_t count,
                              std::int32_t final) {
  const auto f = AdapterFunction::Receive;
  const Outcome outcome = run(f, [&] {
    Outcome checked = needBytes(f, port, buffer, "buffer", count, final);
    if (!checked.ok()) return checked;
    std::span<const std::uint8_t> request;
    // take hands over the held request for this slot and tells held_ whether the transaction ends
    // here (final 1); when take refuses, the backend is not asked.
    if (Outcome allowed = held_.take(slot_, final == 1, request); !allowed.ok()) return allowed;
    return backend_.receive(slot_, request, std::span(buffer, static_cast<std::size_t>(count)));
  });
  return finish(outcome, [&] {
    // The buffer is shown only on success, because the backend leaves it untouched on failure.
    const std::string result =
        outcome.ok() ? " -> " + traceBytes(std::span(buffer, static_cast<std::size_t>(count))) : "";
    return "Tarvish_Receive" + arguments({number(port), number(count), number(final)}) + result;
  });
}

std::int32_t Adapter::receiveString(std::int32_t port, char* buffer, std::int32_t maxLength,
                                    std::int32_t final) {
  const auto f = AdapterFunction::ReceiveString;
  const Outcome outcome = run(f, [&] {
    // needTransfer is used here rather than needBytes because maxLength is a buffer size, not a
    // transfer length: the backend reads at most maxTransferBytes and keeps what fits.
    Outcome checked = needTransfer(f, port, buffer, "buffer", maxLength, final);
    if (!checked.ok()) return checked;
    std::span<const std::uint8_t> request;
    if (Outcome allowed = held_.take(slot_, final == 1, request); !allowed.ok()) return allowed;
    return backend_.receiveString(slot_, request,
                                  std::span(buffer, static_cast<std::size_t>(maxLength)));
  });
  return finish(outcome, [&] {
    // traceText reads buffer as a NUL-terminated text, which the backend writes only on success;
    // that is why the text is shown only when outcome is ok.
    const std::string result = outcome.ok() ? " -> " + traceText(buffer) : "";
    return "Tarvish_ReceiveString" + arguments({number(port), number(maxLength), number(final)}) +
           result;
  });
}

}  // namespace tarvish
