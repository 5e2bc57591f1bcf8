/*
 * Enforces one pending query at a time. mayHold checks that nothing is held, hold copies the
 * request and records its slot, and take ends the transaction and checks that the receive is
 * allowed. drop clears the slot without touching the stored bytes. A caller asks mayHold before
 * hold and reads the request back only through a successful take.
 */
#include "HeldQuery.h"

#include <string>

#include "Hex.h"

namespace tarvish {

namespace {

// Every refusal has status kRefused and the no-I/O text, so it reads as a failure found before
// anything reached the bus.
Outcome refuse(const std::string& why) { return failureWithoutIo(kRefused, why); }

}  // namespace

HeldQuery::HeldQuery() { request_.reserve(8); }

Outcome HeldQuery::mayHold() const {
  if (!slot_) return success();
  // slot_ is set only by hold, and hold always stores a request with it, so request_ holds that
  // query's bytes and front() names its command code.
  return refuse("A query is already waiting for its answer (command code " +
                hexCode(request_.front()) + " to slot " + std::to_string(*slot_) +
                "): receive it with final 1, or flush, before the next query");
}

void HeldQuery::hold(std::uint8_t slot, std::span<const std::uint8_t> request) {
  request_.assign(request.begin(), request.end());
  slot_ = slot;
}

Outcome HeldQuery::take(std::uint8_t slot, bool final, std::span<const std::uint8_t>& request) {
  const std::optional<std::uint8_t> heldFor = slot_;
  // The slot is cleared before any check, so a refused receive also ends the transaction. For
  // example, after a receive with final 0, the next receive is refused as no query pending.
  slot_.reset();  // a receive ends the transaction, answered or not
  if (!heldFor) return refuse("No query pending: send the bare command code with final 0 first");
  if (!final) {
    return refuse("Receive with final 0: the answer to command code " + hexCode(request_.front()) +
                  " ends the transaction");
  }
  if (*heldFor != slot) {
    return refuse("No query pending for slot " + std::to_string(slot) + ": command code " +
                  hexCode(request_.front()) + " was sent to slot " + std::to_string(*heldFor));
  }
  // The span points into request_'s own storage, not a copy, so it changes when hold next assigns.
  request = request_;
  return success();
}

}  // namespace tarvish
